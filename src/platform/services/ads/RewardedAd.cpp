/*
 * Carries a rewarded ad through loading, showing and closing by way of the desktop ad network.
 * LoadAd sets the loaded mark, Show spends it and hands the network callbacks that raise the ad's
 * events, and Destroy clears it.
 */
#include "platform/services/ads/RewardedAd.h"

#include "platform/services/ads/DesktopAdNetwork.h"

namespace qv::ads {

std::shared_ptr<RewardedAd> RewardedAd::Create(const std::string& adUnitId) {
    return std::shared_ptr<RewardedAd>(new RewardedAd(adUnitId));
}

void RewardedAd::LoadAd(const AdRequest&) {
    auto& net = DesktopAdNetwork::Instance();
    net.CountLoad(AdFormat::Rewarded);
    AdBehaviour b = net.BehaviourFor(AdFormat::Rewarded, adUnitId);
    auto self = shared_from_this();
    // The shared pointer held by the callback keeps the ad alive until the network has run it.
    net.Post(b.latencySeconds, [self, b] {
        if (self->destroyed_) return;
        switch (b.fill) {
            case AdFill::Fill:
                self->loaded_ = true;
                self->OnAdLoaded.Invoke();
                break;
            case AdFill::NoFill:
                self->OnAdFailedToLoad.Invoke(AdError{3, "No fill."});
                break;
            case AdFill::Fail:
                self->OnAdFailedToLoad.Invoke(AdError{2, "Network error."});
                break;
        }
    });
}

void RewardedAd::Show() {
    auto& net = DesktopAdNetwork::Instance();
    auto self = shared_from_this();
    // exchange reads and clears the mark in one step, so one load allows one Show: a second call
    // without a new LoadAd ends in error 4.
    if (destroyed_ || !loaded_.exchange(false)) {
        net.Post(0, [self] {
            self->OnAdFailedToShow.Invoke(AdError{4, "The ad is not ready to be shown."});
        });
        return;
    }
    DesktopAdNetwork::Presentation p{AdFormat::Rewarded, adUnitId, {}, {}, {}, {}};
    p.onOpened = [self] {
        self->OnAdOpening.Invoke();
        self->OnPaidEvent.Invoke(AdValue{"USD", 5400});
    };
    p.onReward = [self] { self->OnUserEarnedReward.Invoke(Reward{"coins", 10}); };
    p.onClosed = [self] { self->OnAdClosed.Invoke(); };
    // The load is already spent here, so a refused ad must be loaded again.
    if (!net.Present(std::move(p)))
        net.Post(0, [self] {
            self->OnAdFailedToShow.Invoke(AdError{1, "Another full-screen ad is showing."});
        });
}

void RewardedAd::Destroy() {
    destroyed_ = true;
    loaded_ = false;
}

}  // namespace qv::ads
