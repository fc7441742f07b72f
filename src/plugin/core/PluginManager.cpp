/*
 * Passes the game's calls on to the start-up sequence, the prompts, the installed seams and the
 * registered ad networks, and keeps the state they share. An ad request takes an index from the
 * rotation, marks the slot LOADING and calls the network registered for that list entry; a later
 * show call goes to that network and then tells the rotation. The ad lists come from
 * ServerDataHandler, so requests do nothing before it exists. A rewarded video ends in
 * OnRewardedVideoFinished or OnRewardVideoMiddleClosed, and both fire the stored callback.
 */
#include "plugin/core/PluginManager.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/StorageNotice.h"
#include "plugin/core/BaseData.h"
#include "plugin/core/BridgeHooks.h"
#include "plugin/core/GameConstants_Vorlint.h"
#include "plugin/core/GameDataAccess.h"
#include "plugin/core/LoginSeam.h"
#include "plugin/core/NativeBridge.h"
#include "plugin/core/PlayGamesSeam.h"
#include "plugin/core/Prompts.h"
#include "plugin/core/ServerDataHandler.h"
#include "plugin/core/StartupSequence.h"
#include "plugin/core/StartupStep.h"
#include "plugin/core/ToastPopupScript.h"

namespace qv {

namespace {
AdRotation::List InterstitialList(const BaseData& b) {
    // The list receives the address of the ads inside `b`, not a copy, so it is built afresh for
    // each call and must not outlive that BaseData.
    return {b.InterstitialAdsShowingType, &b.InterstitialAds, b.BackupRotationalInterstitialAdsCount};
}
AdRotation::List RewardedList(const BaseData& b) {
    return {b.RewardedAdsShowingType, &b.RewardVideoAds, b.BackupRotationalRewardedAdsCount};
}
// The networks that serve ads in the lists; the others (the house ad, the load states) are no network.
bool IsNetwork(ADS source) {
    switch (source) {
        case ADS::UNITY:
        case ADS::ADMOB:
        case ADS::VUNGLE:
        case ADS::IRONSOURCE:
        case ADS::FACEBOOK:
        case ADS::APPLOVIN:
        case ADS::MOPUB:
            return true;
        default:
            return false;
    }
}
}  // namespace

// ---- Start-up -------------------------------------------------------------------------------------

void PluginManager::Awake() {
    Instance = this;
    // The object stays alive across scene changes, and with it the rotation state, the pending
    // reward callback and the clock.
    DontDestroyOnLoad(gameObject());
    Debug::Log(DataPath::persistentDataPath());
}

void PluginManager::Start() {
    StartupSequence::Begin(*this);
}

void PluginManager::Update() {
    lastShown += Time::deltaTime;
    // Storage trouble (a damaged save replaced, progress not reaching the disk) is told once, in the game;
    // a second notice waits until the first toast has been read.
    storageNoticeWait -= Time::unscaledDeltaTime;
    // The wait runs on unscaled time, so a paused game does not hold a notice back. Take is not
    // called until the wait is over; a notice that arrives earlier stays with StorageNotice until
    // then.
    if (storageNoticeWait <= 0)
        if (auto notice = StorageNotice::Take()) {
            ShowToast(StorageNotice::Text(*notice));
            storageNoticeWait = kStorageNoticeSeconds;
        }
}

void PluginManager::OnDestroy() {
    // Awake lets the newest manager take over Instance, so an older one that is destroyed later
    // must not clear it.
    if (Instance == this) Instance.reset();
}

void PluginManager::RequestingServerData() {
    StartupSequence::RequestServerData(*this);
}

void PluginManager::OnServerDataLoaded() {
    StartupSequence::OnServerDataLoaded(*this);
}

void PluginManager::CheckGameUpdatedVersion() {
    StartupSequence::CheckVersion(*this);
}

void PluginManager::ShowUpdateVersionDailog() {
    // Without a bridge there is no dialog, and this method does not move on to the next scene by
    // itself.
    if (auto* bridge = NativeBridge::Instance())
        bridge->ShowAlertDialog("Please Update The Game To Latest Version", "Update", "Cancel",
                                NativeDialogType::UPDATEPOPUP);
}

void PluginManager::OnUpdateVersionCancel() {
    // Declining the update does not block the game; start-up goes on as if the version were
    // current.
    LoadNextScene();
}

void PluginManager::LoadNextScene() {
    // A registered start-up step runs once before the first scene; the scene change waits for its end.
    if (auto* step = StartupStep::Instance()) {
        // A call made while the step is running is dropped, because the step's own completion
        // makes the scene change.
        if (startupStep_ == StartupStepState::Running) return;
        if (startupStep_ == StartupStepState::NotRun) {
            // Set before Run: a step that finishes at once calls back inside Run, and setting
            // Running afterwards would overwrite its Done and block each later call.
            startupStep_ = StartupStepState::Running;
            step->Run([life = lifeToken(), this] {
                // The step may finish after this manager is gone, so the token is checked before a
                // member is touched. The repeated LoadNextScene then finds Done and falls through
                // to the sequence.
                if (!life->alive) return;
                startupStep_ = StartupStepState::Done;
                LoadNextScene();
            });
            return;
        }
    }
    StartupSequence::LoadNextScene(*this);
}

std::string PluginManager::NextSceneAfter(const std::string& currentScene) const {
    static const std::string kMenu = "menu";
    // Keeps a scene from loading itself. With NextScene "shop", a call from "intro" gives "shop"
    // and a call from "shop" gives "menu"; with NextScene "menu", a call from "menu" gives "",
    // meaning there is no scene to go to.
    if (NextScene != currentScene) return NextScene;
    if (currentScene == kMenu) return "";
    Debug::LogError("PluginManager: the next scene \"" + NextScene +
                    "\" is the scene that loads it; going on to \"menu\"");
    return kMenu;
}

void PluginManager::OnDataLoaded() {
    // The Facebook handler is initialised here once it is part of the build.
}

Routine PluginManager::HitServer() {
    return StartupSequence::FetchServerTime(*this);
}

std::optional<DateTime> PluginManager::StringToDateTime(const std::string& dateType) {
    return StartupSequence::ParseServerTime(dateType);
}

DateTime PluginManager::CurrentDateTime() const {
    // currentDateTime has to be the time at which realtimeSinceStartup was 0, not the time at
    // which it was fetched. With a base of 10:00:00 and 90.5 s since start-up, the result is
    // 10:01:30.5.
    return currentDateTime + std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::duration<double>(Time::realtimeSinceStartup));
}

bool PluginManager::IsRated() const {
    // The key's presence alone decides; its stored value is not read, so even a stored 0 counts as
    // rated. This is separate from isRated in the game record.
    return PlayerPrefs::HasKey(GameConstants_Vorlint::RATED);
}

void PluginManager::CreateDefaultServerJSON() {
    // The samples go to the log and nowhere else; no file or live setting is changed.
    Debug::Log(StartupSequence::SampleCommonDocument());
    Debug::Log(StartupSequence::SampleBaseDocument());
}

// ---- Prompts --------------------------------------------------------------------------------------

void PluginManager::ShowToast(const std::string& msg) {
    Prompts::ShowToast(*this, msg);
}

void PluginManager::ShowDelayToast(float Delaytime, const std::string& msg) {
    StartCoroutine(ShowDelayToastRoutine(Delaytime, msg));
}

// `msg` is taken by value because the routine goes on after the caller has returned; a reference
// could dangle by the time the wait ends.
Routine PluginManager::ShowDelayToastRoutine(float Delaytime, std::string msg) {
    auto life = lifeToken();
    co_await Seconds(Delaytime);
    // The token tells whether the members may still be used. The Instance check also silences a
    // manager that another one has replaced during the wait.
    if (life->alive && Instance.get() == this) ShowToast(msg);
}

void PluginManager::ShowLoading() {
    Prompts::ShowLoading();
}
void PluginManager::DismissLoading() {
    Prompts::DismissLoading();
}
// The parameter type needs its qv:: prefix, since inside the class the plain name NativeShare
// means this method.
void PluginManager::NativeShare(qv::NativeShare nativeShare) {
    Prompts::NativeShare(nativeShare);
}
void PluginManager::MoreGames() {
    Prompts::MoreGames();
}
void PluginManager::RateUS() {
    Prompts::RateUS();
}
void PluginManager::ExitPage() {
    Prompts::ExitPage();
}
void PluginManager::ShowRatePopUp() {
    Prompts::ShowRatePopUp();
}
void PluginManager::ShowRatePopUp(int levelNumber) {
    Prompts::ShowRatePopUp(levelNumber);
}
void PluginManager::ShowPromoPage(const std::string& msg, const std::string& yesButtonName,
                                  const std::string& noButtonName) {
    Prompts::ShowPromoPage(msg, yesButtonName, noButtonName);
}
void PluginManager::OnPromoCodeSuccess(int gift) {
    ShowToast("Promo Code Applied Successfully");
}
void PluginManager::SetReachedPage(Page page) {
    // All four overloads end in the same Prompts call; -1 stands for a page reached without a
    // level number.
    Prompts::SetReachedPage(PageName(page), -1);
}
void PluginManager::SetReachedPage(const std::string& page) {
    Prompts::SetReachedPage(page, -1);
}
void PluginManager::SetReachedPage(Page page, int levelNo) {
    Prompts::SetReachedPage(PageName(page), levelNo);
}
void PluginManager::SetReachedPage(const std::string& page, int levelNo) {
    Prompts::SetReachedPage(page, levelNo);
}
void PluginManager::OnSignIn(bool isSignIn) {
    Prompts::OnSignInChanged(isSignIn);
}
void PluginManager::OnSignOut(bool isSignIn) {
    // The flag is passed on as received, exactly as in OnSignIn, so the caller has to give the new
    // state and not rely on the method's name.
    Prompts::OnSignInChanged(isSignIn);
}

void PluginManager::ShowAcheivments() {
    if (auto* games = PlayGamesSeam::Current()) games->ShowAcheivments();
}
void PluginManager::ShowLeaderboard() {
    if (auto* games = PlayGamesSeam::Current()) games->ShowLeaderboard();
}
void PluginManager::UnlockAchievment(const std::string& id) {
    if (auto* games = PlayGamesSeam::Current()) games->UnlockAchievment(id);
}
void PluginManager::PushScoreToLeaderboard(const std::string& id, long long score) {
    if (auto* games = PlayGamesSeam::Current()) games->PushScoreToLeaderboard(id, score);
}
void PluginManager::GoogleSignIn() {
    if (auto* games = PlayGamesSeam::Current()) games->GoogleSignIn();
}
void PluginManager::GoogleSignInOnStart() {
    if (auto* games = PlayGamesSeam::Current()) games->GoogleSignInOnStart();
}

void PluginManager::Login(int loginType) {
    if (auto* login = LoginSeam::Current()) login->Login(loginType);
}

// ---- Interstitials --------------------------------------------------------------------------------

void PluginManager::RequestInterstitial() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    RequestInterstitial(interstitialRotation.NextRequestIndex(InterstitialList(data->BaseData),
                                                              RotationInterstitialAdsPreference));
}

// Tries the entry at `index` and, when it names no usable source, starts once more from entry 0.
// It ends with a handler's routine started, with the request pending, or with LoadedAd at NONE.
void PluginManager::RequestInterstitial(int index) {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    const AdRotation::List list = InterstitialList(data->BaseData);
    for (;;) {
        if (!interstitialRotation.CanRequest()) return;
        LoadedAd = ADS::LOADING;
        // An empty list ends here too, as index 0 is not below size 0. LOADING is taken back so
        // that the slot does not look busy.
        if (index < 0 || index >= list.size()) {
            LoadedAd = ADS::NONE;
            return;
        }
        RequestInterstitialIndex = index;
        const ADS source = list.at(index);
        // The registry is asked before IsNetwork, so a source that is no network is still served
        // when a handler is registered for it.
        if (auto* network = AdNetworkRegistry::Find(source)) {
            StartCoroutine(network->RequestInterstitial(RequestPage::Game_Page));
            return;
        }
        if (IsNetwork(source)) return;  // no handler installed: the request stays pending
        // Suppose entry 2 names neither a handler nor a network: the loop restarts at entry 0. If
        // entry 0 is no better, the check below ends the search, so there are two turns at most.
        LoadedAd = ADS::NEWREQUEST;
        RequestInterstitialIndex = 0;
        // A list whose first entry names no network would restart here for ever.
        if (index == 0) {
            LoadedAd = ADS::NONE;
            return;
        }
        index = 0;
    }
}

void PluginManager::AdvanceInterstitialRotation() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    // Moves the rotation on and requests the resulting entry in the same call; the request still
    // has to pass CanRequest.
    RequestInterstitial(
        interstitialRotation.Advance(InterstitialList(data->BaseData), RotationInterstitialAdsPreference));
}

void PluginManager::ShowInterstialAd() {
    if (!isInternetAvailable || !GameDataAccess::HandlerExists()) return;
    // LoadedAd names the network to show, so it is read before Shown is called. Shown also runs
    // when nothing was loaded or the network was not ready, but not after the early return above.
    if (interstitialRotation.HasLoaded())
        if (auto* network = AdNetworkRegistry::Find(LoadedAd); network && network->IsInterstitialReady())
            network->ShowInterstialAd();
    interstitialRotation.Shown();
}

void PluginManager::ShowLevelCompletedInterstitialAd() {
    // The ad waits for its delay inside the routine, while the page is reported without waiting
    // for it.
    StartCoroutine(LevelCompletedRoutine());
    SetReachedPage(Page::LC_page);
}

void PluginManager::ShowPauseToHomeInterstitalAd() {
    // Leaving from the pause page shares the level-completed routine and therefore its delay; only
    // the reported page differs.
    StartCoroutine(LevelCompletedRoutine());
    SetReachedPage(Page::Pause_To_Home);
}

void PluginManager::ShowLevelFailedInterstitialAd() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data || !data->BaseData.isalterAds) {
        StartCoroutine(LevelFailedRoutine());
        // With isalterAds off, or before server data exists, each failed level gets an ad. With it
        // on, the count decides: 0 shows, 1 skips, 2 shows. A skipped turn does not report the
        // page either.
        SetReachedPage(Page::LF_page);
    } else if (LevelFailCount % 2 == 0) {
        StartCoroutine(LevelFailedRoutine());
        Debug::LogError("Level Failed Ad Called");
        SetReachedPage(Page::LF_page);
    }
    // Counts each failure, also while alternation is off, so switching it on later continues from
    // the total number of failures.
    LevelFailCount += 1;
}

Routine PluginManager::LevelCompletedRoutine() {
    if (!isInternetAvailable) co_return;
    auto* data = ServerDataHandler::Instance.get();
    // The delay is read before the wait and `data` is not touched after it. Without server data
    // the delay is 0. ShowInterstialAd checks the connection again, so one lost during the wait
    // shows no ad.
    co_await Seconds(data ? data->BaseData.AdsDelay.LevelCompletedDelay : 0.0f);
    ShowInterstialAd();
}

Routine PluginManager::LevelFailedRoutine() {
    if (!isInternetAvailable) co_return;
    auto* data = ServerDataHandler::Instance.get();
    co_await Seconds(data ? data->BaseData.AdsDelay.LevelFailedDelay : 0.0f);
    ShowInterstialAd();
}

// ---- Rewarded videos ------------------------------------------------------------------------------

void PluginManager::RequestRewardedVideoAd() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    RequestRewardedVideoAd(
        rewardedRotation.NextRequestIndex(RewardedList(data->BaseData), RotationRewardedAdsPreference));
}

void PluginManager::RequestRewardedVideoAd(int index) {
    // Checked before LOADING is set, so an offline or refused request leaves LoadedRewardedAd as
    // it was.
    if (!isInternetAvailable || !rewardedRotation.CanRequest()) return;
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    const AdRotation::List list = RewardedList(data->BaseData);
    LoadedRewardedAd = ADS::LOADING;
    // Unlike the interstitial request, this one has no second try from entry 0: an index outside
    // the list ends at NONE.
    if (index < 0 || index >= list.size()) {
        LoadedRewardedAd = ADS::NONE;
        return;
    }
    RewardedVideoAdIndex = index;
    // Without a handler for the source the request stays pending.
    if (auto* network = AdNetworkRegistry::Find(list.at(index))) network->RequestRewardedVideo();
}

void PluginManager::AdvanceRewardedRotation() {
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    RequestRewardedVideoAd(
        rewardedRotation.Advance(RewardedList(data->BaseData), RotationRewardedAdsPreference));
}

void PluginManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
    // Stored before the show call, so that a network reporting its result at once finds it. A
    // callback from an earlier call that has not fired yet is replaced.
    RewardSuccessEvent = std::move(SuccessCallback);
    ShowRewardedVideoAd();
}

void PluginManager::ShowRewardedVideoAd() {
    if (!isInternetAvailable) {
        ShowToast("Network Not Available");
        return;
    }
    // Comes after the connection check, so an offline player gets the toast and not the hook for
    // missing videos.
    if (!rewardedRotation.HasLoaded()) {
        BridgeHooks::Current().OnNoRewardedVideoAdsFound();
        return;
    }
    auto* data = ServerDataHandler::Instance.get();
    if (!data) return;
    const AdRotation::List list = RewardedList(data->BaseData);
    // The index dates from the request, while the list is read anew from the server data; a
    // shorter list must not be indexed past its end.
    if (RewardedVideoAdIndex < 0 || RewardedVideoAdIndex >= list.size()) return;
    if (auto* network = AdNetworkRegistry::Find(list.at(RewardedVideoAdIndex))) network->ShowRewardedVideo();
    rewardedRotation.Shown();
}

void PluginManager::OnRewardedVideoFinished() {
    // The callback runs first, so the reward is handed over before the hook lets the game go on.
    VideoWatchedSuccessfully(true);
    // Run now rather than through the main-thread queue: the queue stands still at time scale 0, and
    // this hook is what lifts a pause after the reward.
    BridgeHooks::Current().MainThreadOnRewardedFinished();
}

void PluginManager::OnRewardVideoMiddleClosed() {
    // Here the hook runs before the callback, the reverse of the finished case; the callback then
    // gets false.
    BridgeHooks::Current().OnRewardVideoMiddleClosed();
    VideoWatchedSuccessfully(false);
}

void PluginManager::VideoWatchedSuccessfully(bool isRewarded) {
    // The callback is taken out before it runs: it fires once, even if it asks for the next video.
    if (RewardSuccessEvent) std::exchange(RewardSuccessEvent, nullptr)(isRewarded);
}

void PluginManager::OnNoAdsFound() {
    // Takes down the loading spinner, which would otherwise wait for an ad that is not coming.
    DismissLoading();
}

// ---- Banners: AdMob's -----------------------------------------------------------------------------

void PluginManager::ShowBanner(BannerType bannerType, ads::AdPosition adPosition) {
    // Banners bypass the lists and the rotation: they go straight to this one network's handler,
    // and without it both calls do nothing.
    if (auto* admob = AdNetworkRegistry::Find(ADS::ADMOB)) admob->ShowBanner(bannerType, adPosition);
}

void PluginManager::HideBanner(BannerType bannerType) {
    if (auto* admob = AdNetworkRegistry::Find(ADS::ADMOB)) admob->HideBanner(bannerType);
}

}  // namespace qv
