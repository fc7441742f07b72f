#pragma once
// What the ad policy asks of an ad-network handler. A handler installs itself in the registry under the
// network's name in the configuration (AdNetworkRegistry::Install(ADS::ADMOB, *this)) while it lives, so
// the policy and the handlers can sit in separate libraries without knowing each other's build.
#include "platform/core/Routine.h"
#include "platform/core/ScopedService.h"
#include "platform/services/ads/AdTypes.h"
#include "plugin/core/ADS.h"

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
};

// The installed ad-network handlers, keyed by the network's name in the configuration's lists.
using AdNetworkRegistry = KeyedService<ADS, AdNetworkHandler>;

}  // namespace qv
