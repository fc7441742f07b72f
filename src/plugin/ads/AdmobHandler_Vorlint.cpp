#include "plugin/ads/AdmobHandler_Vorlint.h"

#include <mutex>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/services/ads/AppStateEventNotifier.h"
#include "platform/services/ads/BannerView.h"
#include "platform/services/ads/InterstitialAd.h"
#include "platform/services/ads/MobileAds.h"
#include "platform/services/ads/RewardedAd.h"
#include "plugin/ads/AppOpenAdManager.h"
#include "plugin/core/MainThread.h"
#include "plugin/core/PluginManager.h"
#include "plugin/core/ServerDataHandler.h"

namespace qv {

struct RewardedOutcomes {
    std::mutex lock;
    std::vector<std::function<void()>> pending;
};

namespace {
// Runs `fn` on the main thread with the live facade, if the handler still exists by then.
void OnMainThread(std::shared_ptr<LifeToken> life, std::function<void(PluginManager&)> fn) {
    MainThread::Call([life, fn] {
        if (!life->alive) return;
        if (auto* pm = PluginManager::Instance.get()) fn(*pm);
    });
}
}  // namespace

AdmobHandler_Vorlint::~AdmobHandler_Vorlint() = default;

void AdmobHandler_Vorlint::Awake() {
    Instance = this;
    rewardedOutcomes_ = std::make_shared<RewardedOutcomes>();
    registered_ = AdNetworkRegistry::Install(ADS::ADMOB, *this);
}

void AdmobHandler_Vorlint::Start() {
    ads::MobileAds::Initialize([](ads::InitializationStatus) {});
    interstitial = ads::InterstitialAd::Create(InterstitialAdID);
    rewardBasedVideo = ads::RewardedAd::Create(rewardedVideoAdID);
    if (auto* appOpen = AppOpenAdManager::Instance.get()) {
        appOpen->appOpenAdId = AppOpenAdId;
        appOpen->LoadAd();
    }
    appStateHandle_ = ads::AppStateEventNotifier::AppStateChanged.Add([](ads::AppState state) {
        Debug::Log(std::string("App State is ") + ads::AppStateName(state));
        if (state == ads::AppState::Foreground)
            if (auto* appOpen = AppOpenAdManager::Instance.get()) appOpen->ShowAdIfAvailable();
    });
}

void AdmobHandler_Vorlint::Update() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard guard(rewardedOutcomes_->lock);
        due.swap(rewardedOutcomes_->pending);
    }
    for (auto& fn : due) fn();
}

void AdmobHandler_Vorlint::OnDestroy() {
    ads::AppStateEventNotifier::AppStateChanged.Remove(appStateHandle_);
    registered_.Reset();
    for (auto* view : {&bannerView, &MiniBannerView, &AdaptiveBannerView})
        if (*view) (*view)->Destroy();
}

void AdmobHandler_Vorlint::Initialize() {
    if (!interstitial) interstitial = ads::InterstitialAd::Create(InterstitialAdID);
}

bool AdmobHandler_Vorlint::IsInterstitialReady() const {
    return interstitial && interstitial->IsLoaded();
}

// ---- Interstitial ---------------------------------------------------------------------------------

Routine AdmobHandler_Vorlint::RequestInterstitial(RequestPage requestPage) {
    auto life = lifeToken();
    co_await NextFrame();
    if (!life->alive) co_return;
    auto* pm = PluginManager::Instance.get();
    if (!pm || !pm->isInternetAvailable) co_return;
    if (!interstitial) Initialize();
    if (requestPage == RequestPage::Game_Page) {
        auto* data = ServerDataHandler::Instance.get();
        float delay = data ? data->BaseData.AdsDelay.AdToAdDelay : 0.0f;
        if (!(pm->lastShown > delay)) {
            Debug::LogError("Admob Request Still In Delay Time");
            pm->AdvanceInterstitialRotation();
            co_return;
        }
        if (interstitial->IsLoaded()) {
            Debug::LogError("Admob Request Loaded");
            pm->LoadedAd = ADS::ADMOB;
            co_return;
        }
    } else if (interstitial->IsLoaded()) {
        co_return;
    }
    SubscribeInterstitialLoad();
    interstitial->LoadAd(ads::AdRequest{});
}

void AdmobHandler_Vorlint::SubscribeInterstitialLoad() {
    auto subs = interstitialLoad_;
    interstitial->OnAdLoaded.Remove(subs->first.exchange(0));
    interstitial->OnAdFailedToLoad.Remove(subs->second.exchange(0));
    std::weak_ptr<ads::InterstitialAd> weak = interstitial;
    auto life = lifeToken();
    auto unsubscribe = [weak, subs] {
        if (auto ad = weak.lock()) {
            ad->OnAdLoaded.Remove(subs->first.exchange(0));
            ad->OnAdFailedToLoad.Remove(subs->second.exchange(0));
        }
    };
    subs->first = interstitial->OnAdLoaded.Add([unsubscribe, life] {
        unsubscribe();
        OnMainThread(life, [](PluginManager& pm) {
            if (SceneManager::GetActiveScene().buildIndex() == 0) {
                if (auto* h = Instance.get()) h->isIntialized = true;
                pm.OnAdmobInitialized();
            }
            pm.lastShown = 0;
            Debug::LogError("Admob Request Loaded");
            pm.LoadedAd = ADS::ADMOB;
        });
    });
    subs->second = interstitial->OnAdFailedToLoad.Add([unsubscribe, life](ads::AdError) {
        unsubscribe();
        OnMainThread(life, [](PluginManager& pm) {
            Debug::LogError("Admob Request Failed");
            if (SceneManager::GetActiveScene().buildIndex() == 0) {
                if (auto* h = Instance.get()) h->isIntialized = true;
                pm.OnAdmobInitialized();
                return;
            }
            pm.AdvanceInterstitialRotation();
        });
    });
}

void AdmobHandler_Vorlint::ShowInterstialAd() {
    if (!interstitial) return;
    auto subs = interstitialShow_;
    interstitial->OnAdClosed.Remove(subs->first.exchange(0));
    std::weak_ptr<ads::InterstitialAd> weak = interstitial;
    subs->first = interstitial->OnAdClosed.Add([weak, subs] {
        if (auto ad = weak.lock()) ad->OnAdClosed.Remove(subs->first.exchange(0));
    });
    interstitial->Show();
}

// ---- Banners --------------------------------------------------------------------------------------

void AdmobHandler_Vorlint::ShowBannerOfKind(std::shared_ptr<ads::BannerView>& view, ads::AdPosition& previous,
                                            bool allowed, ads::AdSize size, ads::AdPosition adPosition) {
    auto* pm = PluginManager::Instance.get();
    if (!pm || !pm->isInternetAvailable || !allowed) return;
    if (view) {
        if (adPosition == previous) {
            view->Show();
            return;
        }
        view->Destroy();
        view.reset();
    }
    view = ads::BannerView::Create(BannerAdId, size, adPosition);
    view->LoadAd(ads::AdRequest{});
    previous = adPosition;
}

void AdmobHandler_Vorlint::ShowBannerView(ads::AdPosition adPosition) {
    auto* data = ServerDataHandler::Instance.get();
    ShowBannerOfKind(bannerView, PreviousBannerViewAdPosition, data && data->BaseData.isBannerAdAvailable,
                     ads::AdSize::MediumRectangle(), adPosition);
}

void AdmobHandler_Vorlint::ShowMiniBannerView(ads::AdPosition adPosition) {
    auto* data = ServerDataHandler::Instance.get();
    ShowBannerOfKind(MiniBannerView, PreviousMiniBannerViewAdPosition,
                     data && data->BaseData.isMiniBannerAdAvailable, ads::AdSize::Banner(), adPosition);
}

void AdmobHandler_Vorlint::ShowAdaptiveBannerView(ads::AdPosition adPosition) {
    auto* data = ServerDataHandler::Instance.get();
    ShowBannerOfKind(
        AdaptiveBannerView, PreviousAdapterBannerViewAdPosition,
        data && data->BaseData.isAdaptiveBannerAdAvailable,
        ads::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(ads::AdSize::FullWidth),
        adPosition);
}

void AdmobHandler_Vorlint::HideBannerView() {
    if (bannerView) bannerView->Hide();
}
void AdmobHandler_Vorlint::HideMiniBannerView() {
    if (MiniBannerView) MiniBannerView->Hide();
}
void AdmobHandler_Vorlint::HideAdaptiveBannerView() {
    if (AdaptiveBannerView) AdaptiveBannerView->Hide();
}

namespace {
bool Available(bool qv::BaseData::*flag) {
    auto* pm = PluginManager::Instance.get();
    auto* data = ServerDataHandler::Instance.get();
    return pm && pm->isInternetAvailable && data && data->BaseData.*flag;
}
}  // namespace

bool AdmobHandler_Vorlint::IsBannerAdAvailable() const {
    return Available(&qv::BaseData::isBannerAdAvailable);
}
bool AdmobHandler_Vorlint::IsMiniBannerAdAvailable() const {
    return Available(&qv::BaseData::isMiniBannerAdAvailable);
}
bool AdmobHandler_Vorlint::IsAdaptiveBannerAdAvailable() const {
    return Available(&qv::BaseData::isAdaptiveBannerAdAvailable);
}

void AdmobHandler_Vorlint::ShowBanner(BannerType type, ads::AdPosition adPosition) {
    switch (type) {
        case BannerType::Banner:
            ShowBannerView(adPosition);
            break;
        case BannerType::MiniBanner:
            ShowMiniBannerView(adPosition);
            break;
        case BannerType::AdaptiveBanner:
            ShowAdaptiveBannerView(adPosition);
            break;
    }
}

void AdmobHandler_Vorlint::HideBanner(BannerType type) {
    switch (type) {
        case BannerType::Banner:
            HideBannerView();
            break;
        case BannerType::MiniBanner:
            HideMiniBannerView();
            break;
        case BannerType::AdaptiveBanner:
            HideAdaptiveBannerView();
            break;
    }
}

// ---- Rewarded video -------------------------------------------------------------------------------

void AdmobHandler_Vorlint::RequestRewardedVideo() {
    if (!rewardBasedVideo) return;
    if (rewardBasedVideo->IsLoaded()) {
        Debug::LogError("Admob Rewarded Video Request Loaded");
        if (auto* pm = PluginManager::Instance.get()) pm->LoadedRewardedAd = ADS::ADMOB;
        return;
    }
    SubscribeRewardedLoad();
    rewardBasedVideo->LoadAd(ads::AdRequest{});
}

void AdmobHandler_Vorlint::SubscribeRewardedLoad() {
    auto subs = rewardedLoad_;
    rewardBasedVideo->OnAdLoaded.Remove(subs->first.exchange(0));
    rewardBasedVideo->OnAdFailedToLoad.Remove(subs->second.exchange(0));
    std::weak_ptr<ads::RewardedAd> weak = rewardBasedVideo;
    auto life = lifeToken();
    auto unsubscribe = [weak, subs] {
        if (auto ad = weak.lock()) {
            ad->OnAdLoaded.Remove(subs->first.exchange(0));
            ad->OnAdFailedToLoad.Remove(subs->second.exchange(0));
        }
    };
    subs->first = rewardBasedVideo->OnAdLoaded.Add([unsubscribe, life] {
        unsubscribe();
        OnMainThread(life, [](PluginManager& pm) {
            Debug::LogError("Admob Rewarded Video Request Loaded");
            pm.LoadedRewardedAd = ADS::ADMOB;
        });
    });
    subs->second = rewardBasedVideo->OnAdFailedToLoad.Add([unsubscribe, life](ads::AdError) {
        unsubscribe();
        OnMainThread(life, [](PluginManager& pm) {
            Debug::LogError("Admob Rewarded Video Request Failed");
            pm.AdvanceRewardedRotation();
        });
    });
}

void AdmobHandler_Vorlint::ShowRewardedVideo() {
    if (!rewardBasedVideo) return;
    auto subs = rewardedShow_;
    rewardBasedVideo->OnUserEarnedReward.Remove(subs->first.exchange(0));
    rewardBasedVideo->OnAdClosed.Remove(subs->second.exchange(0));
    std::weak_ptr<ads::RewardedAd> weak = rewardBasedVideo;
    auto life = lifeToken();
    auto unsubscribe = [weak, subs] {
        if (auto ad = weak.lock()) {
            ad->OnUserEarnedReward.Remove(subs->first.exchange(0));
            ad->OnAdClosed.Remove(subs->second.exchange(0));
        }
    };
    // Earning the reward removes the close subscription, so the close that follows is not reported.
    auto outcomes = rewardedOutcomes_;
    auto onNextUpdate = [outcomes, life](std::function<void(PluginManager&)> fn) {
        std::lock_guard guard(outcomes->lock);
        outcomes->pending.push_back([life, fn] {
            if (!life->alive) return;
            if (auto* pm = PluginManager::Instance.get()) fn(*pm);
        });
    };
    subs->first = rewardBasedVideo->OnUserEarnedReward.Add([unsubscribe, onNextUpdate](ads::Reward) {
        unsubscribe();
        onNextUpdate([](PluginManager& pm) { pm.OnRewardedVideoFinished(); });
    });
    subs->second = rewardBasedVideo->OnAdClosed.Add([unsubscribe, onNextUpdate] {
        unsubscribe();
        onNextUpdate([](PluginManager& pm) {
            pm.LoadedRewardedAd = ADS::NONE;
            pm.RequestRewardedVideoAd();
            pm.OnRewardVideoMiddleClosed();
        });
    });
    rewardBasedVideo->Show();
}

void AdmobHandler_Vorlint::OnAdCloseMainThread() {
    // Continues into the game through the menu house ad's handler once that screen is part of the build.
}

}  // namespace qv
