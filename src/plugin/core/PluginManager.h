#pragma once
// The framework's single entry point for the game. It delegates to its parts: the start-up sequence
// (StartupSequence), the prompts (Prompts), one ad rotation per ad kind (AdRotation) and the installed ad
// networks (AdNetworkRegistry), between which it carries the ad placement policy.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "plugin/core/ADS.h"
#include "plugin/core/AdNetworkHandler.h"
#include "plugin/core/AdRotation.h"
#include "plugin/core/AnalyticsPage.h"
#include "plugin/core/DateTime.h"
#include "plugin/core/NativeShare.h"
#include "plugin/core/RewardType_Vorlint.h"

namespace qv {

class GameObject;
class Texture;

class PluginManager : public Component {
public:
    static inline Ref<PluginManager> Instance;

    // Settings given in the scene editor.
    std::string CommonDataURL;
    std::string BaseDataURL;
    bool isPotraitGame = false;
    std::string NextScene;
    Ref<GameObject> toastPopUp;
    std::shared_ptr<Texture> gameExitTexture;  // the exit-page picture (set by the exit page's loader)

    bool isInternetAvailable = false;
    DateTime currentDateTime = DateTimes::MinValue();

    // Ad policy state: one rotation per ad kind; the fields after them name the rotations' parts.
    AdRotation interstitialRotation;
    AdRotation rewardedRotation;
    float lastShown = 0;
    ADS& LoadedAd = interstitialRotation.loaded;
    static inline int RotationInterstitialAdsPreference = -1;
    int& RequestInterstitialIndex = interstitialRotation.index;
    int& BackupRotationalInterstitialAdsCountInGame = interstitialRotation.backupCountInGame;
    ADS& LoadedRewardedAd = rewardedRotation.loaded;
    static inline int RotationRewardedAdsPreference = -1;
    int& RewardedVideoAdIndex = rewardedRotation.index;
    int& BackupRotationalRewardedAdsCountInGame = rewardedRotation.backupCountInGame;
    static inline int LevelFailCount = 0;
    RewardVideoCallback RewardSuccessEvent;
    RewardType_Vorlint RewardPlacement = RewardType_Vorlint::Revive;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Start-up and scene control.
    void RequestingServerData();
    void OnServerDataLoaded();
    void StartupInitializeTasks() { CheckGameUpdatedVersion(); }
    void CheckGameUpdatedVersion();
    void OnUpdateVersionCancel();
    void LoadNextScene();
    // The scene that follows `currentScene`: NextScene, or, when NextScene names `currentScene` itself
    // (loading it again would start the same step over and over), "menu" with the mistake logged; "" when
    // that scene is the menu itself, where the game already is.
    std::string NextSceneAfter(const std::string& currentScene) const;
    void ContinueToGame() { LoadNextScene(); }
    void OnVorlintAdLoaded() { LoadNextScene(); }
    void OnAdmobInitialized() { LoadNextScene(); }
    void OnDataLoaded();
    Routine HitServer();
    DateTime CurrentDateTime() const;
    // The server-time text day-month-year#hour:minute:second; nothing for a text of another form.
    static std::optional<DateTime> StringToDateTime(const std::string& dateType);
    bool IsRated() const;
    // Writes a sample common document and a sample base document to the log (common first).
    static void CreateDefaultServerJSON();

    // Pass-throughs.
    void ShowToast(const std::string& msg);
    void ShowDelayToast(float Delaytime, const std::string& msg);
    void ShowLoading();
    void DismissLoading();
    void NativeShare(qv::NativeShare nativeShare);
    void MoreGames();
    void RateUS();
    void ExitPage();
    void ShowRatePopUp();
    void ShowRatePopUp(int levelNumber);
    void ShowPromoPage(const std::string& msg, const std::string& yesButtonName,
                       const std::string& noButtonName);
    void OnPromoCodeSuccess(int gift);
    void SetReachedPage(Page page);
    void SetReachedPage(const std::string& page);
    void SetReachedPage(Page page, int levelNo);
    void SetReachedPage(const std::string& page, int levelNo);
    void OnSignIn(bool isSignIn);
    void OnSignOut(bool isSignIn);

    // Play Games (each does nothing while the Play Games handler is absent).
    void ShowAcheivments();
    void ShowLeaderboard();
    void UnlockAchievment(const std::string& id);
    void PushScoreToLeaderboard(const std::string& id, long long score);
    void GoogleSignIn();
    void GoogleSignInOnStart();

    // Sign-in through the login handler (its LoginType value); nothing while the handler is absent.
    void Login(int loginType);

    // Interstitials.
    void RequestInterstitial();
    void RequestInterstitial(int index);
    void ShowInterstialAd();
    void ShowLevelCompletedInterstitialAd();
    void ShowLevelFailedInterstitialAd();
    void ShowPauseToHomeInterstitalAd();
    // After a refusal by the delay gate or a load failure: the next list position, requested at once.
    void AdvanceInterstitialRotation();

    // Rewarded videos.
    void RequestRewardedVideoAd();
    void RequestRewardedVideoAd(int index);
    void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
    void ShowRewardedVideoAd();
    void OnRewardedVideoFinished();
    void OnRewardVideoMiddleClosed();
    void VideoWatchedSuccessfully(bool isRewarded);
    void OnNoAdsFound();
    void AdvanceRewardedRotation();

    // Banners: positions are the ad SDK's.
    void ShowBanner(BannerType bannerType, ads::AdPosition adPosition);
    void HideBanner(BannerType bannerType);

private:
    friend class StartupSequence;
    enum class StartupStepState { NotRun, Running, Done };
    StartupStepState startupStep_ = StartupStepState::NotRun;
    void ShowUpdateVersionDailog();
    // Seconds until the next storage notice may be shown (one toast is on screen for about 3 s).
    static constexpr float kStorageNoticeSeconds = 3.5f;
    float storageNoticeWait = 0;
    Routine ShowDelayToastRoutine(float Delaytime, std::string msg);
    Routine LevelCompletedRoutine();
    Routine LevelFailedRoutine();
};

}  // namespace qv
