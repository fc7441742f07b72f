/*
 * Runs the load and show cycle for ads that can be loaded again after use. A load answers on the
 * network thread and sets loaded_; Show consumes that flag and passes the network closures for
 * opening, reward and close. A refusal to show arrives as a posted event.
 */
#include "platform/services/ads/FullScreenAd.h"

#include "platform/services/ads/DesktopAdNetwork.h"

namespace qv::ads {

void FullScreenAd::LoadAd(const AdRequest&) {
    auto& net = DesktopAdNetwork::Instance();
    net.CountLoad(format_);
    AdBehaviour b = net.BehaviourFor(format_, adUnitId);
    auto self = shared_from_this();
    net.Post(b.latencySeconds, [self, b] {
        if (self->destroyed_) return;
        switch (b.fill) {
            case AdFill::Fill:
                // Set before the event, so a handler may call Show straight away.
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

void FullScreenAd::Show() {
    auto& net = DesktopAdNetwork::Instance();
    auto self = shared_from_this();
    // The exchange lets one of two overlapping Show calls through; the other gets error 4.
    if (destroyed_ || !loaded_.exchange(false)) {
        net.Post(0, [self] {
            self->OnAdFailedToShow.Invoke(AdError{4, "The ad is not ready to be shown."});
        });
        return;
    }
    DesktopAdNetwork::Presentation p{format_, adUnitId, {}, {}, {}, {}};
    p.onOpened = [self] {
        self->OnAdOpening.Invoke();
        // The value is in micros: 1200 means 0.0012 USD.
        self->OnPaidEvent.Invoke(AdValue{"USD", self->paidMicros_});
    };
    if (format_ == AdFormat::Rewarded) p.onReward = [self] { self->EarnReward(); };
    p.onClosed = [self] { self->OnAdClosed.Invoke(); };
    if (!net.Present(std::move(p)))
        net.Post(0, [self] {
            self->OnAdFailedToShow.Invoke(AdError{1, "Another full-screen ad is showing."});
        });
}

void FullScreenAd::Destroy() {
    // A load answer still on its way is then dropped, while an ad already on screen stays up.
    destroyed_ = true;
    loaded_ = false;
}

}  // namespace qv::ads
