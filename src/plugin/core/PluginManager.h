#pragma once
// The framework's single entry point for the game, and the owner of the start-up sequence:
// connectivity check, server time, local game record, configuration, version check, next scene.
// It also carries the ad placement policy between the game's requests and the AdMob handler.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "plugin/core/ADS.h"
#include "plugin/core/AdNetworkHandler.h"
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

    // Ad policy state.
    float lastShown = 0;
    ADS LoadedAd = ADS::NONE;
    static inline int RotationInterstitialAdsPreference = -1;
    int RequestInterstitialIndex = 0;
    int BackupRotationalInterstitialAdsCountInGame = 0;
    ADS LoadedRewardedAd = ADS::NONE;
    static inline int RotationRewardedAdsPreference = -1;
    int RewardedVideoAdIndex = 0;
    int BackupRotationalRewardedAdsCountInGame = 0;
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

    // Google Play Games. Each call is recorded (and logged) so that nothing the game reports is lost from
    // sight, and handed to the Play Games handler when one exists (PlayGamesSeam).
    void ShowAcheivments();
    void ShowLeaderboard();
    void UnlockAchievment(const std::string& id);
    void PushScoreToLeaderboard(const std::string& id, long score);
    void GoogleSignIn();
    struct PlayGamesCall {
        std::string operation, id;
        long score = 0;
    };
    std::vector<PlayGamesCall> PlayGamesCalls;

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
    void ShowUpdateVersionDailog();
    Routine ShowDelayToastRoutine(float Delaytime, std::string msg);
    Routine LevelCompletedRoutine();
    Routine LevelFailedRoutine();
    bool startupLoadRequested_ = false;
};

}  // namespace qv
