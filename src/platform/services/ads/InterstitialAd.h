#pragma once
// A full-screen interstitial for one ad unit. Events are raised on the ad network's thread.
#include <memory>
#include <string>

#include "platform/services/ads/FullScreenAd.h"

namespace qv::ads {

class InterstitialAd : public FullScreenAd {
public:
    static std::shared_ptr<InterstitialAd> Create(const std::string& adUnitId) {
        return std::shared_ptr<InterstitialAd>(new InterstitialAd(adUnitId));
    }

private:
    explicit InterstitialAd(std::string id) : FullScreenAd(std::move(id), AdFormat::Interstitial, 1200) {}
};

}  // namespace qv::ads
