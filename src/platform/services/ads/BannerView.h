#pragma once
// A banner of a fixed size at a screen position. It appears once loaded and stays until hidden or
// destroyed. Events are raised on the ad network's thread.
#include <atomic>
#include <memory>
#include <string>

#include "platform/services/ads/AdEvent.h"
#include "platform/services/ads/AdTypes.h"

namespace qv::ads {

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(const std::string& adUnitId, AdSize size, AdPosition position);
    ~BannerView();

    const std::string adUnitId;
    const AdSize size;
    const AdPosition position;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    bool isDestroyed() const { return destroyed_.load(); }

    AdEvent<> OnBannerAdLoaded;
    AdEvent<AdError> OnBannerAdLoadFailed;

private:
    BannerView(std::string id, AdSize s, AdPosition p);
    int networkId_ = 0;
    std::atomic<bool> hidden_{false};
    std::atomic<bool> destroyed_{false};
};

}  // namespace qv::ads
