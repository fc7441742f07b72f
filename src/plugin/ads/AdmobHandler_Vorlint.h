#pragma once
// The AdMob handler: owns the ad objects (one interstitial, one rewarded video, three banner views),
// starts the SDK and the app-open ads, carries out the policy's requests and reports every outcome back
// to the policy on the main thread.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/services/ads/AdTypes.h"
#include "plugin/core/AdNetworkHandler.h"

namespace qv::ads {
class InterstitialAd;
class RewardedAd;
class BannerView;
}  // namespace qv::ads

namespace qv {

class AdmobHandler_Vorlint : public Component, public AdNetworkHandler {
public:
    using BannerType = qv::BannerType;
    using RequestPage = qv::RequestPage;

    static inline Ref<AdmobHandler_Vorlint> Instance;

    bool isIntialized = false;
    std::string InterstitialAdID;
    std::string rewardedVideoAdID;
    std::string BannerAdId;
    std::string AppOpenAdId;

    std::shared_ptr<ads::InterstitialAd> interstitial;
    std::shared_ptr<ads::RewardedAd> rewardBasedVideo;
    std::shared_ptr<ads::BannerView> bannerView;
    std::shared_ptr<ads::BannerView> MiniBannerView;
    std::shared_ptr<ads::BannerView> AdaptiveBannerView;
    ads::AdPosition PreviousBannerViewAdPosition = ads::AdPosition::Bottom;
    ads::AdPosition PreviousMiniBannerViewAdPosition = ads::AdPosition::Bottom;
    ads::AdPosition PreviousAdapterBannerViewAdPosition = ads::AdPosition::Bottom;

    ~AdmobHandler_Vorlint() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Initialize();
    Routine RequestInterstitial(RequestPage requestPage) override;
    void ShowInterstialAd() override;
    bool IsInterstitialReady() const override;

    void ShowBannerView(ads::AdPosition adPosition);
    void ShowMiniBannerView(ads::AdPosition adPosition);
    void ShowAdaptiveBannerView(ads::AdPosition adPosition);
    void HideBannerView();
    void HideMiniBannerView();
    void HideAdaptiveBannerView();
    bool IsBannerAdAvailable() const;
    bool IsMiniBannerAdAvailable() const;
    bool IsAdaptiveBannerAdAvailable() const;

    void RequestRewardedVideo() override;
    void ShowRewardedVideo() override;
    void OnAdCloseMainThread();

    void ShowBanner(BannerType type, ads::AdPosition adPosition) override;
    void HideBanner(BannerType type) override;

private:
    // The SDK's events once handed over to the main thread. Each operation (a load, a show) listens to its
    // possible outcomes with one-shot handlers owned by this component.
    struct SdkEvents {
        Event<> interstitialLoaded, interstitialFailed;
        Event<> rewardedLoaded, rewardedFailed, rewardEarned, rewardedClosed;
    };
    // One operation in flight: the first of its outcomes to arrive ends it and drops the other, so each
    // request or show reports at most one outcome.
    struct PendingOutcome {
        Connection first, second;
        void End() {
            first.Disconnect();
            second.Disconnect();
        }
    };
    void Expect(PendingOutcome& operation, Event<>& a, std::function<void()> onA, Event<>& b,
                std::function<void()> onB);
    void WatchInterstitial();
    void WatchRewarded();
    void SubscribeInterstitialLoad();
    void SubscribeRewardedLoad();
    void ShowBannerOfKind(std::shared_ptr<ads::BannerView>& view, ads::AdPosition& previous, bool allowed,
                          ads::AdSize size, ads::AdPosition adPosition);

    SdkEvents sdk_;
    PendingOutcome interstitialLoad_, rewardedLoad_, rewardedShow_;
    int appStateHandle_ = 0;
    // In the ad-network registry under ADS::ADMOB while the component lives.
    ServiceInstallation registered_;
    // Rewarded outcomes handed over from the SDK's thread, run at the next frame's update: unlike the
    // main-thread queue this also runs while the game stands at time scale 0, so a reward earned under the
    // pause screen reaches the game (and un-pauses it) at once.
    std::shared_ptr<struct RewardedOutcomes> rewardedOutcomes_;
};

}  // namespace qv
