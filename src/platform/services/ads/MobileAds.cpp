#include "platform/services/ads/MobileAds.h"

#include <atomic>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/services/ads/AdOverlayPresenter.h"
#include "platform/services/ads/BannerView.h"
#include "platform/services/ads/DesktopAdNetwork.h"
#include "platform/services/ads/InterstitialAd.h"
#include "platform/services/ads/RewardedAd.h"
#include "platform/storage/Settings.h"

namespace qv::ads {
namespace {
std::atomic<bool> initialized{false};

// The developer's preview ("MobileAds.preview": interstitial, rewarded, banner): once the SDK is up, the
// network loads and shows one test ad of that kind by itself, so its look can be checked in the window
// without playing to a placement. The preview objects live for the run.
void StartPreview(const std::string& kind) {
    OwnerScope unowned(nullptr);  // the preview's handlers live for the run, whoever started the SDK
    static std::shared_ptr<InterstitialAd> interstitial;
    static std::shared_ptr<RewardedAd> rewarded;
    static std::shared_ptr<BannerView> banner, mini;
    if (kind == "interstitial") {
        interstitial = InterstitialAd::Create("preview-interstitial");
        std::weak_ptr<InterstitialAd> weak = interstitial;
        interstitial->OnAdLoaded += [weak] {
            if (auto ad = weak.lock()) ad->Show();
        };
        interstitial->LoadAd(AdRequest{});
    } else if (kind == "rewarded") {
        rewarded = RewardedAd::Create("preview-rewarded");
        std::weak_ptr<RewardedAd> weak = rewarded;
        rewarded->OnAdLoaded += [weak] {
            if (auto ad = weak.lock()) ad->Show();
        };
        rewarded->LoadAd(AdRequest{});
    } else if (kind == "banner") {
        banner = BannerView::Create("preview-banner", AdSize::MediumRectangle(), AdPosition::Bottom);
        banner->LoadAd(AdRequest{});
        mini = BannerView::Create("preview-banner", AdSize::Banner(), AdPosition::Top);
        mini->LoadAd(AdRequest{});
    }
}
}  // namespace

void MobileAds::Initialize(std::function<void(InitializationStatus)> onComplete) {
    auto& net = DesktopAdNetwork::Instance();
    if (Engine::exists() && !FindObjectOfType<AdOverlayPresenter>(true)) {
        GameObject& go = GameObject::Create("MobileAdsOverlay");
        go.layer = 5;
        go.AddComponent<AdOverlayPresenter>();
        DontDestroyOnLoad(go);
    }
    std::string preview = Settings::GetString("MobileAds.preview");
    net.Post(0.05, [onComplete = std::move(onComplete), preview] {
        initialized = true;
        if (!preview.empty()) StartPreview(preview);
        if (onComplete) onComplete(InitializationStatus{true});
    });
}

bool MobileAds::IsInitialized() {
    return initialized.load();
}

std::chrono::system_clock::time_point MobileAds::UtcNow() {
    return DesktopAdNetwork::Instance().UtcNow();
}

void MobileAds::ResetForTests() {
    initialized = false;
}

namespace {
const ProcessStateReset resetMobileAds("MobileAds", [] { MobileAds::ResetForTests(); });
}  // namespace

}  // namespace qv::ads
