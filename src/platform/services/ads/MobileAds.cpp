#include "platform/services/ads/MobileAds.h"

#include <atomic>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/ads/AdOverlayPresenter.h"
#include "platform/services/ads/DesktopAdNetwork.h"

namespace qv::ads {
namespace {
std::atomic<bool> initialized{false};
}

void MobileAds::Initialize(std::function<void(InitializationStatus)> onComplete) {
    auto& net = DesktopAdNetwork::Instance();
    if (Engine::exists() && !FindObjectOfType<AdOverlayPresenter>(true)) {
        GameObject& go = GameObject::Create("MobileAdsOverlay");
        go.layer = 5;
        go.AddComponent<AdOverlayPresenter>();
        DontDestroyOnLoad(go);
    }
    net.Post(0.05, [onComplete] {
        initialized = true;
        if (onComplete) onComplete(InitializationStatus{true});
    });
}

bool MobileAds::IsInitialized() { return initialized.load(); }

std::chrono::system_clock::time_point MobileAds::UtcNow() { return DesktopAdNetwork::Instance().UtcNow(); }

void MobileAds::ResetForTests() { initialized = false; }

}  // namespace qv::ads
