#pragma once
// A full-screen interstitial for one ad unit. Events are raised on the ad network's thread.
#include <atomic>
#include <memory>
#include <string>

#include "platform/services/ads/AdEvent.h"
#include "platform/services/ads/AdTypes.h"

namespace qv::ads {

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    static std::shared_ptr<InterstitialAd> Create(const std::string& adUnitId);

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

private:
    explicit InterstitialAd(std::string id) : adUnitId(std::move(id)) {}
    std::atomic<bool> loaded_{false};
    std::atomic<bool> destroyed_{false};
};

}  // namespace qv::ads
