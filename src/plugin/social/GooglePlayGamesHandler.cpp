/*
 * Turns the facade's requests into Play Games calls. A sign-in first stores what it is for in
 * signInType, and the success answer then opens a screen or starts the cloud save. The cloud save
 * runs as a chain of callbacks: open, read, reconcile with the local record and, where needed,
 * upload. Once the file has been asked for, an answer to the open or the read leads to
 * FinishCloudSave whether it succeeded or not, so the game goes on without a cloud copy. Callbacks
 * that touch the handler test a shared flag first.
 */
#include "plugin/social/GooglePlayGamesHandler.h"

#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "plugin/core/BridgeHooks.h"
#include "plugin/core/GameDataHandler.h"
#include "plugin/core/LanguageSeam.h"
#include "plugin/core/PluginManager.h"
#include "plugin/social/GPGSIds.h"

using namespace qv;
using namespace qv::playgames;

void GooglePlayGamesHandler::Awake() {
    Instance = this;
    installed_ = ScopedService<PlayGamesSeam>::Install(*this);
    // An id set in the scene wins; the constant is only the fallback.
    if (leaderboardId.empty()) leaderboardId = GPGSIds::leaderboard_best_score;
    // The views are copied into owned strings, the form the catalogue takes, and handed over
    // before Activate so the titles are there once the platform is active.
    std::vector<std::pair<std::string, std::string>> catalogue;
    for (const auto& [id, title] : GPGSIds::Achievements()) catalogue.emplace_back(id, title);
    PlayGamesPlatform::Instance().SetAchievementCatalogue(std::move(catalogue));
    PlayGamesPlatform::Activate();
}

// Pending callbacks hold their own reference to the flag, so it outlives the handler and tells
// them to leave it alone.
void GooglePlayGamesHandler::OnDestroy() {
    *alive_ = false;
    installed_.Reset();
}

// A missing PluginManager counts as offline.
bool GooglePlayGamesHandler::Online() {
    auto* pm = PluginManager::Instance.get();
    return pm && pm->isInternetAvailable;
}

// Offline, a request of type NONE, such as the one at start, fails silently, while one made to
// open something shows a toast.
void GooglePlayGamesHandler::SignIn(SignInType type) {
    if (Online()) {
        // Stored before the call because OnAuthenticated reads it when the answer comes. There is
        // one field for all sign-ins, so an answer acts on the latest type requested.
        signInType = type;
        PlayGamesPlatform::DebugLogEnabled = true;
        std::shared_ptr<bool> alive = alive_;
        PlayGamesPlatform::Instance().Authenticate([this, alive](SignInStatus status) {
            // The flag is tested before `this` is used, since the handler may be gone by then.
            if (*alive) ProcessAuthentication(status);
        });
    } else if (type != SignInType::NONE) {
        if (auto* pm = PluginManager::Instance.get())
            pm->ShowToast(LanguageSeam::GetCurrentLanguageText("Internet Not Available"));
    }
}

void GooglePlayGamesHandler::ProcessAuthentication(SignInStatus status) {
    OnAuthenticated(status == SignInStatus::Success, "");
}

void GooglePlayGamesHandler::OnAuthenticated(bool isSuccess, const std::string& strings) {
    // Set and passed to the hook before the failure exit, so a failed attempt also ends an earlier
    // signed-in state.
    isSignIn = isSuccess;
    BridgeHooks::Current().OnSignInEvent(isSuccess);
    Debug::Log(std::string("Authentication::::") + (isSuccess ? "True" : "False") + strings);
    if (!isSuccess) return;
    switch (signInType) {
        case SignInType::LEADERBOARD:
            PlayGamesPlatform::Instance().ShowLeaderboardUI(leaderboardId);
            break;
        case SignInType::ACHEIVMENTS:
            PlayGamesPlatform::Instance().ShowAchievementsUI();
            break;
        case SignInType::CLOUD_DATA:
            OpenSavedGames(kSavedGameName);
            Debug::Log("Login Success");
            break;
        case SignInType::NONE:
            break;
    }
}

void GooglePlayGamesHandler::ReportScore(const std::string& leaderboardID, std::int64_t score) {
    if (!Online()) return;                                                         // dropped, not queued
    PlayGamesPlatform::Instance().ReportScore(score, leaderboardID, [](bool) {});  // OnLeaderboardReported
}

// Progress is a percentage: UnlockAchievment passes 100.0 to unlock in one step.
void GooglePlayGamesHandler::ReportProgress(const std::string& achievmentID, double progress) {
    if (!Online()) return;
    PlayGamesPlatform::Instance().ReportProgress(achievmentID, progress,
                                                 [](bool) {});  // OnAchievmentsReported
}

void GooglePlayGamesHandler::IncrementAchievement(const std::string& achievmentID, int steps) {
    if (!Online()) return;
    PlayGamesPlatform::Instance().IncrementAchievement(achievmentID, steps,
                                                       [](bool) {});  // OnAchievmentsIncrementedReported
}

// Works as a toggle on isSignIn, so the same call signs in or out.
void GooglePlayGamesHandler::GoogleSignIn() {
    if (isSignIn)
        Logout();
    else
        SignIn(SignInType::NONE);
}

// Changes only the game's own flag and informs the hook; no call goes to the platform.
void GooglePlayGamesHandler::Logout() {
    isSignIn = false;
    BridgeHooks::Current().OnSignInEvent(false);
}

void GooglePlayGamesHandler::OpenSavedGames(const std::string& filename) {
    std::shared_ptr<bool> alive = alive_;
    PlayGamesPlatform::Instance().SavedGame().OpenWithAutomaticConflictResolution(
        filename, DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseMostRecentlySaved,
        [this, alive](SavedGameRequestStatus status, SavedGameMetadata opened) {
            if (*alive) OnSavedGameOpened(status, std::move(opened));
        });
}

void GooglePlayGamesHandler::OnSavedGameOpened(SavedGameRequestStatus status, SavedGameMetadata opened) {
    if (status != SavedGameRequestStatus::Success) return FinishCloudSave();
    // Kept for the whole session step: the read below and the later commit both name the file by
    // this metadata.
    game = std::move(opened);
    // Null until a file has opened, which is how Upload knows that there is nothing to write to.
    savedGameClient = &PlayGamesPlatform::Instance().SavedGame();
    std::shared_ptr<bool> alive = alive_;
    savedGameClient->ReadBinaryData(
        game, [this, alive](SavedGameRequestStatus s, const std::vector<std::uint8_t>& data) {
            if (*alive) OnSavedGameDataRead(s, data);
        });
}

void GooglePlayGamesHandler::OnSavedGameDataRead(SavedGameRequestStatus status,
                                                 const std::vector<std::uint8_t>& data) {
    auto* handler = GameDataHandler::Instance.get();
    if (status != SavedGameRequestStatus::Success || !handler) return FinishCloudSave();
    // C is the cloud text and L the local one; a read that yields no bytes leaves C empty, which
    // counts as no cloud copy. If L equals a fresh record and C holds text, L is cleared and the
    // cloud copy is taken. If a single field of L differs from a fresh record, L stays and is
    // uploaded, whatever C holds.
    const std::string C(data.begin(), data.end());
    std::string L = handler->getLocalGameData(GameDataHandler::LocalGameDataPath());
    // The start-up writes a fresh record when the folder has none; such a record holds nothing of the
    // player's, so a new device takes the cloud copy rather than overwriting it with nothing.
    if (auto local = GameData::FromJson(L); local && local->ToJson() == GameData().ToJson()) L.clear();
    if (C.empty() && L.empty()) {
        // The order matters: the new record must exist before it is written locally, and Upload
        // sends that same record.
        handler->InitGameData();
        handler->SetLocalData(GameDataHandler::LocalGameDataPath(), *handler->GameData);
        Debug::Log("Local Data::::New Data");
        Upload();
        Debug::Log("Cloud Data::::New Data");
    } else if (L.empty()) {
        // A copy that does not parse is not taken, and the local data stays as it is.
        if (auto parsed = GameData::FromJson(C)) {
            Debug::Log("Cloud Data::::" + C);
            handler->CheckInItSave(std::move(*parsed));
        } else {
            Debug::LogError("Cloud Data::::unreadable, local data kept");
        }
    } else if (auto parsed = GameData::FromJson(L)) {
        // The local copy wins and replaces the cloud one, which the server keeps as the previous version.
        Debug::Log("Local Data::::" + L);
        // Handed over before Upload, which serialises the handler's GameData and not this parsed
        // copy.
        handler->CheckInItSave(std::move(*parsed));
        Upload();
        if (!C.empty()) Debug::Log("Cloud Data::::" + C);
    } else {
        Debug::LogError("Local Data::::unreadable, cloud copy left as it is");
    }
    // Doesn't wait for an upload started above; the commit's answer may come after the game has
    // moved on.
    FinishCloudSave();
}

void GooglePlayGamesHandler::Upload() {
    auto* handler = GameDataHandler::Instance.get();
    if (!handler || !handler->GameData || !savedGameClient) return;
    // JSON text with everything outside ASCII escaped, so its bytes are the ASCII encoding of the text.
    std::string text = nlohmann::json::parse(handler->GameData->ToJson()).dump(-1, ' ', true);
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    std::shared_ptr<bool> alive = alive_;
    savedGameClient->CommitUpdate(game, SavedGameMetadataUpdate{}, std::move(bytes),
                                  [this, alive](SavedGameRequestStatus s, const SavedGameMetadata& written) {
                                      if (!*alive) return;
                                      // The metadata of the written version replaces the old one,
                                      // so a further commit starts from it; a failed commit keeps
                                      // the former.
                                      if (s == SavedGameRequestStatus::Success) game = written;
                                      OnSavedGameWritten(s, written);
                                  });
}

void GooglePlayGamesHandler::FinishCloudSave() {
    // Means that the cloud step is over, not that it succeeded, as the failure paths come through
    // here too.
    isInitialized = true;
    if (continueIntoGame)
        continueIntoGame();
    else if (auto* pm = PluginManager::Instance.get())
        pm->LoadNextScene();
}
