#pragma once
// What the ad policy asks of the ad-network handler. The AdMob handler registers itself here while it
// lives, so the policy and the handler can sit in separate libraries without knowing each other's build.
#include "platform/core/Routine.h"
#include "platform/services/ads/AdTypes.h"

namespace qv {

// Banner kinds: medium rectangle 300 x 250, standard banner 320 x 50, anchored adaptive banner.
enum class BannerType { Banner = 0, MiniBanner = 1, AdaptiveBanner = 2 };

enum class RequestPage { Menu_Page = 0, Game_Page = 1 };

class AdNetworkHandler {
public:
    virtual ~AdNetworkHandler() = default;
    // The interstitial request routine (started on the facade).
    virtual Routine RequestInterstitial(RequestPage requestPage) = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstialAd() = 0;
    virtual void RequestRewardedVideo() = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual void ShowBanner(BannerType type, ads::AdPosition adPosition) = 0;
    virtual void HideBanner(BannerType type) = 0;

    static AdNetworkHandler* Current() { return current_; }
    static void Register(AdNetworkHandler* h) { current_ = h; }
    static void Unregister(AdNetworkHandler* h) {
        if (current_ == h) current_ = nullptr;
    }

private:
    static inline AdNetworkHandler* current_ = nullptr;
};

}  // namespace qv
