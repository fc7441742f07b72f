#pragma once
// What interstitial and rewarded ads share: a load for one ad unit that fills, does not fill or fails
// as the ad network decides, and a full-screen show that uses the loaded ad up. Events are raised on
// the ad network's thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/ads/AdEvent.h"
#include "platform/services/ads/AdTypes.h"

namespace qv::ads {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;

    const std::string adUnitId;
    void LoadAd(const AdRequest& request);
    // A loaded ad is used up by showing it.
    bool IsLoaded() const { return loaded_.load(); }
    void Show();
    void Destroy();

    AdEvent<> OnAdLoaded;
    AdEvent<AdError> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
    AdEvent<AdError> OnAdFailedToShow;
    AdEvent<AdValue> OnPaidEvent;

protected:
    FullScreenAd(std::string id, AdFormat format, std::int64_t paidMicros)
        : adUnitId(std::move(id)), format_(format), paidMicros_(paidMicros) {}
    // Called when a rewarded format's countdown runs out while it is shown.
    virtual void EarnReward() {}

private:
    AdFormat format_;
    std::int64_t paidMicros_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> destroyed_{false};
};

}  // namespace qv::ads
