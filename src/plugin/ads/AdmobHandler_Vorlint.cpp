/*
 * Ties the ad SDK's objects and events to the policy in PluginManager. Start creates the
 * interstitial and the rewarded video, and the Watch methods forward their events, raised on any
 * thread, to the events in sdk_ on the main thread. A request or show first arms a pair of
 * handlers through Expect and then calls the SDK; the first outcome to arrive is reported to the
 * policy. Awake has to run before Start, because the rewarded wiring captures the list that Awake
 * creates. Banners report no outcomes: each kind has one view, reused while its position stays the
 * same.
 */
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

// Functions waiting for the next Update. SDK callbacks share ownership of this list, so one that
// arrives after the handler is gone still finds a valid mutex and vector.
struct RewardedOutcomes {
    std::mutex lock;
    std::vector<std::function<void()>> pending;
};

namespace {
// Runs `fn` with the live facade, if there is one.
void WithFacade(const std::function<void(PluginManager&)>& fn) {
    if (auto* pm = PluginManager::Instance.get()) fn(*pm);
}

// Hands an SDK event, raised on any thread, over to the main thread through `post`, where `to` is raised
// while the handler that owns it lives.
template <class... A>
void Forward(ads::AdEvent<A...>& from, std::function<void(std::function<void()>)> post,
             std::shared_ptr<LifeToken> life, Event<>* to) {
    // The event's arguments are dropped: listeners learn only that it happened.
    from.Add([post = std::move(post), life = std::move(life), to](A...) {
        post([life, to] {
            // `to` points into the handler, so the token is tested here, when the posted function
            // runs, and not when the SDK raises the event; the handler may be destroyed in
            // between.
            if (life->alive) to->Invoke();
        });
    });
}

void ThroughMainThread(std::function<void()> fn) {
    MainThread::Call(std::move(fn));
}
}  // namespace

AdmobHandler_Vorlint::~AdmobHandler_Vorlint() = default;

void AdmobHandler_Vorlint::Awake() {
    Instance = this;
    // Update uses this list without a null test, so it has to exist before the first one.
    rewardedOutcomes_ = std::make_shared<RewardedOutcomes>();
    registered_ = AdNetworkRegistry::Install(ADS::ADMOB, *this);
}

void AdmobHandler_Vorlint::Start() {
    // Nothing waits for the SDK's initialisation to finish; its status is ignored.
    ads::MobileAds::Initialize([](ads::InitializationStatus) {});
    // Each ad object is created and watched once here and then reloaded in place, so one SDK event
    // raises one event in sdk_.
    interstitial = ads::InterstitialAd::Create(InterstitialAdID);
    WatchInterstitial();
    rewardBasedVideo = ads::RewardedAd::Create(rewardedVideoAdID);
    WatchRewarded();
    if (auto* appOpen = AppOpenAdManager::Instance.get()) {
        // LoadAd reads the id, so it has to be set first.
        appOpen->appOpenAdId = AppOpenAdId;
        appOpen->LoadAd();
    }
    // The callback looks the app-open manager up on each change and captures nothing of this
    // handler. The returned handle is what OnDestroy needs to remove it.
    appStateHandle_ = ads::AppStateEventNotifier::AppStateChanged.Add([](ads::AppState state) {
        Debug::Log(std::string("App State is ") + ads::AppStateName(state));
        if (state == ads::AppState::Foreground)
            if (auto* appOpen = AppOpenAdManager::Instance.get()) appOpen->ShowAdIfAvailable();
    });
}

void AdmobHandler_Vorlint::Update() {
    // The list is swapped out under the lock and run after it is released. A function may thus
    // cause another outcome to be queued without locking the mutex twice; what is added meanwhile
    // waits for the next update.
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
    // A view exists only once its kind has been shown, so null ones are skipped.
    for (auto* view : {&bannerView, &MiniBannerView, &AdaptiveBannerView})
        if (*view) (*view)->Destroy();
}

void AdmobHandler_Vorlint::Initialize() {
    // Watching the same ad a second time would forward each of its events twice, hence no work
    // when one exists.
    if (interstitial) return;
    interstitial = ads::InterstitialAd::Create(InterstitialAdID);
    WatchInterstitial();
}

// The interstitial's load outcomes go through the main-thread queue.
void AdmobHandler_Vorlint::WatchInterstitial() {
    Forward(interstitial->OnAdLoaded, ThroughMainThread, lifeToken(), &sdk_.interstitialLoaded);
    Forward(interstitial->OnAdFailedToLoad, ThroughMainThread, lifeToken(), &sdk_.interstitialFailed);
}

// The rewarded video's load outcomes go through the main-thread queue; the reward and the close run at the
// next update, which also comes while the game stands at time scale 0.
void AdmobHandler_Vorlint::WatchRewarded() {
    Forward(rewardBasedVideo->OnAdLoaded, ThroughMainThread, lifeToken(), &sdk_.rewardedLoaded);
    Forward(rewardBasedVideo->OnAdFailedToLoad, ThroughMainThread, lifeToken(), &sdk_.rewardedFailed);
    // The lambda holds the list itself rather than `this`, since the SDK may call it on its own
    // thread after the handler has been destroyed.
    auto outcomes = rewardedOutcomes_;
    auto nextUpdate = [outcomes](std::function<void()> fn) {
        std::lock_guard guard(outcomes->lock);
        outcomes->pending.push_back(std::move(fn));
    };
    // Reward and close share one list, so they run in the order in which the SDK raised them.
    // ShowRewardedVideo depends on this: a reward followed by a close must be seen as a reward.
    Forward(rewardBasedVideo->OnUserEarnedReward, nextUpdate, lifeToken(), &sdk_.rewardEarned);
    Forward(rewardBasedVideo->OnAdClosed, nextUpdate, lifeToken(), &sdk_.rewardedClosed);
}

void AdmobHandler_Vorlint::Expect(PendingOutcome& operation, Event<>& a, std::function<void()> onA,
                                  Event<>& b, std::function<void()> onB) {
    // Drops handlers left from an earlier use, so asking twice replaces them and the outcome is
    // reported once. The handlers refer to `operation`, which must therefore outlive them; callers
    // pass members of this component.
    operation.End();
    operation.first = a.ConnectOnce(*this, [&operation, onA = std::move(onA)] {
        // Ended before the callback runs, because the callback may lead the policy to arm the same
        // operation again. Ending it afterwards would disconnect the new handlers.
        operation.End();
        onA();
    });
    operation.second = b.ConnectOnce(*this, [&operation, onB = std::move(onB)] {
        operation.End();
        onB();
    });
}

bool AdmobHandler_Vorlint::IsInterstitialReady() const {
    return interstitial && interstitial->IsLoaded();
}

// ---- Interstitial ---------------------------------------------------------------------------------

Routine AdmobHandler_Vorlint::RequestInterstitial(RequestPage requestPage) {
    // The component can be destroyed while the coroutine is suspended, so the token is taken
    // before the wait and tested before a member is touched.
    auto life = lifeToken();
    co_await NextFrame();
    if (!life->alive) co_return;
    auto* pm = PluginManager::Instance.get();
    if (!pm || !pm->isInternetAvailable) co_return;
    if (!interstitial) Initialize();
    if (requestPage == RequestPage::Game_Page) {
        auto* data = ServerDataHandler::Instance.get();
        float delay = data ? data->BaseData.AdsDelay.AdToAdDelay : 0.0f;
        // The delay must be exceeded, not just reached: with a delay of 30, a lastShown of 30 is
        // refused and 30.5 passes. Without server data the delay is 0. A refusal moves the
        // policy's rotation on instead of loading.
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
        // Other pages skip the delay test, and an ad that is already loaded ends the request
        // without setting LoadedAd.
        co_return;
    }
    // Armed before the load, so that even an outcome delivered during the call finds its handlers.
    SubscribeInterstitialLoad();
    interstitial->LoadAd(ads::AdRequest{});
}

// In the scene with build index 0, success and failure both mark the handler initialised and call
// OnAdmobInitialized, so a failed first load does not hold up whatever waits for that call.
// Elsewhere a failure moves the rotation on.
void AdmobHandler_Vorlint::SubscribeInterstitialLoad() {
    Expect(
        interstitialLoad_, sdk_.interstitialLoaded,
        [] {
            WithFacade([](PluginManager& pm) {
                if (SceneManager::GetActiveScene().buildIndex() == 0) {
                    if (auto* h = Instance.get()) h->isIntialized = true;
                    pm.OnAdmobInitialized();
                }
                // The count that RequestInterstitial compares with the delay restarts when an ad
                // is loaded, not when it is shown.
                pm.lastShown = 0;
                Debug::LogError("Admob Request Loaded");
                pm.LoadedAd = ADS::ADMOB;
            });
        },
        sdk_.interstitialFailed,
        [] {
            WithFacade([](PluginManager& pm) {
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

// The close of an interstitial asks nothing of the policy, which forgot the ad when it asked for the show.
void AdmobHandler_Vorlint::ShowInterstialAd() {
    if (interstitial) interstitial->Show();
}

// ---- Banners --------------------------------------------------------------------------------------

void AdmobHandler_Vorlint::ShowBannerOfKind(std::shared_ptr<ads::BannerView>& view, ads::AdPosition& previous,
                                            bool allowed, ads::AdSize size, ads::AdPosition adPosition) {
    auto* pm = PluginManager::Instance.get();
    // A refusal changes nothing: a banner already on screen stays there.
    if (!pm || !pm->isInternetAvailable || !allowed) return;
    // The position is fixed when a view is created, so moving a banner means replacing it. Bottom
    // followed by Bottom shows the same view again without a new load; Top after that destroys it
    // and loads another.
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
    // Compared only while a view exists, so the initial Bottom has no effect on the first show.
    previous = adPosition;
}

void AdmobHandler_Vorlint::ShowBannerView(ads::AdPosition adPosition) {
    auto* data = ServerDataHandler::Instance.get();
    // Missing server data counts as not allowed.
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
    // The size is worked out on each call but used only for a new view; a reused one keeps the
    // size it was created with.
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
// Tests the same conditions as ShowBannerOfKind, with the member pointer choosing the kind's flag.
// True means that a show would go ahead, not that a banner has been loaded.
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
    // Unlike the interstitial, the rewarded video is not created on demand, so requests before
    // Start do nothing.
    if (!rewardBasedVideo) return;
    // An ad that is still loaded is reported to the policy at once, with no handlers armed and no
    // new load.
    if (rewardBasedVideo->IsLoaded()) {
        Debug::LogError("Admob Rewarded Video Request Loaded");
        if (auto* pm = PluginManager::Instance.get()) pm->LoadedRewardedAd = ADS::ADMOB;
        return;
    }
    SubscribeRewardedLoad();
    rewardBasedVideo->LoadAd(ads::AdRequest{});
}

// Success records AdMob as the network holding a rewarded ad; failure moves the rewarded rotation
// on. The scene plays no part here, unlike for the interstitial.
void AdmobHandler_Vorlint::SubscribeRewardedLoad() {
    Expect(
        rewardedLoad_, sdk_.rewardedLoaded,
        [] {
            WithFacade([](PluginManager& pm) {
                Debug::LogError("Admob Rewarded Video Request Loaded");
                pm.LoadedRewardedAd = ADS::ADMOB;
            });
        },
        sdk_.rewardedFailed,
        [] {
            WithFacade([](PluginManager& pm) {
                Debug::LogError("Admob Rewarded Video Request Failed");
                pm.AdvanceRewardedRotation();
            });
        });
}

void AdmobHandler_Vorlint::ShowRewardedVideo() {
    if (!rewardBasedVideo) return;
    // Earning the reward ends the show, so the close that follows is not reported.
    Expect(
        rewardedShow_, sdk_.rewardEarned,
        [] { WithFacade([](PluginManager& pm) { pm.OnRewardedVideoFinished(); }); }, sdk_.rewardedClosed,
        [] {
            WithFacade([](PluginManager& pm) {
                // Reached when the video closes without a reward. The mark is cleared before the
                // new request, because a request that finds an ad loaded sets it immediately, and
                // clearing it later would wipe that out.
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
