#pragma once
// The game's gateway to Google Play Games: sign-in, the achievements and leaderboard screens, score and
// achievement reports, and the cloud copy of the game record, reconciled with the local one after a
// CLOUD_DATA sign-in. The facade reaches it through PlayGamesSeam, where it installs itself while it lives.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ScopedService.h"
#include "platform/services/playgames/PlayGamesPlatform.h"
#include "plugin/core/PlayGamesSeam.h"

class GooglePlayGamesHandler : public qv::Component, public qv::PlayGamesSeam {
public:
    enum class SignInType { LEADERBOARD = 0, ACHEIVMENTS = 1, CLOUD_DATA = 2, NONE = 3 };

    static inline qv::Ref<GooglePlayGamesHandler> Instance;

    // The cloud save's file name.
    static constexpr const char* kSavedGameName = "GameName";

    // Set in the scene editor: the leaderboard the leaderboard screen opens.
    std::string leaderboardId;

    bool isInitialized = false;
    SignInType signInType = SignInType::NONE;
    bool isSignIn = false;
    qv::playgames::SavedGameMetadata game;
    qv::playgames::SavedGameClient* savedGameClient = nullptr;

    // How the game goes on after the cloud-save step: loads the scene after the start-up (NextScene).
    std::function<void()> continueIntoGame;

    void Awake() override;
    void OnDestroy() override;

    void Initialize(SignInType type) { SignIn(type); }
    void SignIn(SignInType type);
    void ProcessAuthentication(qv::playgames::SignInStatus status);
    void ReportScore(const std::string& leaderboardID, std::int64_t score);
    void ReportProgress(const std::string& achievmentID, double progress);
    void IncrementAchievement(const std::string& achievmentID, int steps);
    void OpenSavedGames(const std::string& filename);
    void OnSavedGameDataRead(qv::playgames::SavedGameRequestStatus status,
                             const std::vector<std::uint8_t>& data);
    void OnSavedGameWritten(qv::playgames::SavedGameRequestStatus, const qv::playgames::SavedGameMetadata&) {}
    void Logout();

    // The facade's calls.
    void ShowAcheivments() override { SignIn(SignInType::ACHEIVMENTS); }
    void ShowLeaderboard() override { SignIn(SignInType::LEADERBOARD); }
    void UnlockAchievment(const std::string& id) override { ReportProgress(id, 100.0); }
    void PushScoreToLeaderboard(const std::string& id, std::int64_t score) override {
        ReportScore(id, score);
    }
    void GoogleSignIn() override;
    void GoogleSignInOnStart() override { SignIn(SignInType::NONE); }

private:
    void OnAuthenticated(bool isSuccess, const std::string& strings);
    void OnSavedGameOpened(qv::playgames::SavedGameRequestStatus status,
                           qv::playgames::SavedGameMetadata opened);
    void Upload();
    void FinishCloudSave();
    static bool Online();

    qv::ServiceInstallation installed_;
    // Shared with the service's callbacks, which run only while this handler lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
