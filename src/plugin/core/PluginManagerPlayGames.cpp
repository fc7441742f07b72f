// The facade's Google Play Games entries.
#include "platform/core/Log.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/PlayGamesSeam.h"

namespace qv {

// The request is put in PlayGamesCalls before the seam is consulted, so the record holds it even
// when no handler takes it.
void PluginManager::UnlockAchievment(const std::string& id) {
    PlayGamesCalls.push_back({"UnlockAchievment", id, 0});
    Debug::Log("Play Games: UnlockAchievment " + id);
    if (auto& f = PlayGamesSeam::Current().UnlockAchievment) f(id);
}

void PluginManager::ShowAcheivments() {
    PlayGamesCalls.push_back({"ShowAcheivments", "", 0});
    // The entry is fetched from the current seam on each call. An unset entry tests false, and the
    // request then ends with the record made above.
    if (auto& f = PlayGamesSeam::Current().ShowAcheivments) f();
}

void PluginManager::ShowLeaderboard() {
    PlayGamesCalls.push_back({"ShowLeaderboard", "", 0});
    if (auto& f = PlayGamesSeam::Current().ShowLeaderboard) f();
}

void PluginManager::GoogleSignIn() {
    PlayGamesCalls.push_back({"GoogleSignIn", "", 0});
    if (auto& f = PlayGamesSeam::Current().GoogleSignIn) f();
}

void PluginManager::PushScoreToLeaderboard(const std::string& id, long score) {
    PlayGamesCalls.push_back({"PushScoreToLeaderboard", id, score});
    Debug::Log("Play Games: PushScoreToLeaderboard " + id + " " + std::to_string(score));
}

}  // namespace qv
