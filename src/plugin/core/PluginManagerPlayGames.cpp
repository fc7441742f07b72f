// The facade's Google Play Games entries.
#include "platform/core/Log.h"
#include "plugin/core/PluginManager.h"

namespace qv {

void PluginManager::UnlockAchievment(const std::string& id) {
    PlayGamesCalls.push_back({"UnlockAchievment", id, 0});
    Debug::Log("Play Games: UnlockAchievment " + id);
}

void PluginManager::PushScoreToLeaderboard(const std::string& id, long score) {
    PlayGamesCalls.push_back({"PushScoreToLeaderboard", id, score});
    Debug::Log("Play Games: PushScoreToLeaderboard " + id + " " + std::to_string(score));
}

}  // namespace qv
