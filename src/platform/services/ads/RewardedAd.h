#pragma once
// A rewarded video for one ad unit: shown with a countdown; the reward is earned when it runs out,
// and closing before that forfeits it. Events are raised on the ad network's thread.
#include <atomic>
#include <memory>
#include <string>

#include "platform/services/ads/AdEvent.h"
#include "platform/services/ads/AdTypes.h"

namespace qv::ads {

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    static std::shared_ptr<RewardedAd> Create(const std::string& adUnitId);

    const std::string adUnitId;
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_.load(); }
    void Show();
    void Destroy();

    AdEvent<> OnAdLoaded;
    AdEvent<AdError> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<Reward> OnUserEarnedReward;
    AdEvent<> OnAdClosed;
    AdEvent<AdError> OnAdFailedToShow;
    AdEvent<AdValue> OnPaidEvent;

private:
    explicit RewardedAd(std::string id) : adUnitId(std::move(id)) {}
    std::atomic<bool> loaded_{false};
    std::atomic<bool> destroyed_{false};
};

}  // namespace qv::ads
