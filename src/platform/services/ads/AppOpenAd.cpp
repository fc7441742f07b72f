/*
 * Turns a simulated load into an app-open ad object and puts that ad on screen once. A load fixes
 * its outcome when it is called, and the network thread delivers it after the latency. A show
 * either hands the network a set of closures or posts a failure event, so the caller never hears
 * back inside Show itself.
 */
#include "platform/services/ads/AppOpenAd.h"

#include "platform/services/ads/DesktopAdNetwork.h"

namespace qv::ads {

void AppOpenAd::Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest&,
                     LoadCallback callback) {
    auto& net = DesktopAdNetwork::Instance();
    net.CountLoad(AdFormat::AppOpen);
    AdBehaviour b = net.BehaviourFor(AdFormat::AppOpen, adUnitId);
    net.Post(b.latencySeconds, [adUnitId, orientation, b, callback = std::move(callback)] {
        if (!callback) return;
        switch (b.fill) {
            case AdFill::Fill: {
                // loadedAt is the moment of the answer, not of the call, so latency does not
                // shorten the validity.
                auto ad = std::shared_ptr<AppOpenAd>(
                    new AppOpenAd(adUnitId, orientation, DesktopAdNetwork::Instance().UtcNow()));
                callback(ad, std::nullopt);
                break;
            }
            case AdFill::NoFill:
                callback(nullptr, AdError{3, "No fill."});
                break;
            case AdFill::Fail:
                callback(nullptr, AdError{2, "Network error."});
                break;
        }
    });
}

void AppOpenAd::Show() {
    auto& net = DesktopAdNetwork::Instance();
    auto self = shared_from_this();
    if (shown_) {
        net.Post(0, [self] {
            self->OnAdFullScreenContentFailed.Invoke(AdError{4, "The ad was already shown."});
        });
        return;
    }
    // Exactly four hours already counts as expired: loaded at 10:00, the ad shows at 13:59 and
    // fails at 14:00.
    if (net.UtcNow() - loadedAt >= kValidity) {
        net.Post(0, [self] { self->OnAdFullScreenContentFailed.Invoke(AdError{5, "The ad has expired."}); });
        return;
    }
    shown_ = true;
    DesktopAdNetwork::Presentation p{AdFormat::AppOpen, adUnitId, {}, {}, {}, {}};
    // The closures hold self, so the ad outlives the caller's last reference until the network
    // drops the presentation.
    p.onOpened = [self] {
        self->OnAdFullScreenContentOpened.Invoke();
        self->OnAdImpressionRecorded.Invoke();
        self->OnAdPaid.Invoke(AdValue{"USD", 3100});
    };
    p.onClosed = [self] { self->OnAdFullScreenContentClosed.Invoke(); };
    if (!net.Present(std::move(p)))
        net.Post(0, [self] {
            self->OnAdFullScreenContentFailed.Invoke(AdError{1, "Another full-screen ad is showing."});
        });
}

void AppOpenAd::Destroy() {}

}  // namespace qv::ads
