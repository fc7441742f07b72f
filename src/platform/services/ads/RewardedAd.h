#pragma once
// A rewarded video for one ad unit: shown with a countdown; the reward is earned when it runs out,
// and closing before that forfeits it. Events are raised on the ad network's thread.
#include <memory>
#include <string>

#include "platform/services/ads/FullScreenAd.h"

namespace qv::ads {

class RewardedAd : public FullScreenAd {
public:
    static std::shared_ptr<RewardedAd> Create(const std::string& adUnitId) {
        return std::shared_ptr<RewardedAd>(new RewardedAd(adUnitId));
    }

    AdEvent<Reward> OnUserEarnedReward;

private:
    explicit RewardedAd(std::string id) : FullScreenAd(std::move(id), AdFormat::Rewarded, 5400) {}
    void EarnReward() override { OnUserEarnedReward.Invoke(Reward{"coins", 10}); }
};

}  // namespace qv::ads
