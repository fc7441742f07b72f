/*
 * Ties a banner object to its entry in the network's list: construction adds the entry, loading
 * and show or hide set its flags, and destruction removes it. The entry's id links the two, and
 * the atomic flags carry the hidden and destroyed state between the caller's thread and the
 * network's.
 */
#include "platform/services/ads/BannerView.h"

#include "platform/services/ads/DesktopAdNetwork.h"

namespace qv::ads {

BannerView::BannerView(std::string id, AdSize s, AdPosition p)
    : adUnitId(std::move(id)), size(s), position(p) {
    networkId_ = DesktopAdNetwork::Instance().AddBanner(adUnitId, size, position);
}

BannerView::~BannerView() {
    Destroy();
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, AdSize size,
                                               AdPosition position) {
    return std::shared_ptr<BannerView>(new BannerView(adUnitId, size, position));
}

void BannerView::LoadAd(const AdRequest&) {
    auto& net = DesktopAdNetwork::Instance();
    net.CountLoad(AdFormat::Banner);
    AdBehaviour b = net.BehaviourFor(AdFormat::Banner, adUnitId);
    // A weak pointer, so a pending load does not keep a dropped banner alive.
    std::weak_ptr<BannerView> weak = weak_from_this();
    net.Post(b.latencySeconds, [weak, b] {
        auto self = weak.lock();
        if (!self || self->destroyed_) return;
        auto& net = DesktopAdNetwork::Instance();
        if (b.fill == AdFill::Fill) {
            // Hide called during the load still holds: the banner becomes loaded but not visible.
            net.UpdateBanner(self->networkId_, true, !self->hidden_.load());
            self->OnBannerAdLoaded.Invoke();
        } else {
            self->OnBannerAdLoadFailed.Invoke(b.fill == AdFill::NoFill ? AdError{3, "No fill."}
                                                                       : AdError{2, "Network error."});
        }
    });
}

void BannerView::Show() {
    if (destroyed_) return;
    hidden_ = false;
    DesktopAdNetwork::Instance().UpdateBanner(networkId_, std::nullopt, true);
}

void BannerView::Hide() {
    if (destroyed_) return;
    hidden_ = true;
    DesktopAdNetwork::Instance().UpdateBanner(networkId_, std::nullopt, false);
}

void BannerView::Destroy() {
    // The exchange lets one call through, so the destructor after an explicit Destroy does not
    // remove the entry again.
    if (destroyed_.exchange(true)) return;
    DesktopAdNetwork::Instance().RemoveBanner(networkId_);
}

}  // namespace qv::ads
