#pragma once
// An app-open ad, loaded by a static call that answers with the ad or an error. A loaded ad is valid
// for four hours on the network's clock; showing an older one fails to present. Events are raised on
// the ad network's thread.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/ads/AdEvent.h"
#include "platform/services/ads/AdTypes.h"

namespace qv::ads {

class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
    static void Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback callback);
    static constexpr std::chrono::hours kValidity{4};

    const std::string adUnitId;
    const ScreenOrientation orientation;
    const std::chrono::system_clock::time_point loadedAt;

    void Show();
    void Destroy();

    AdEvent<> OnAdFullScreenContentOpened;
    AdEvent<> OnAdImpressionRecorded;
    AdEvent<AdValue> OnAdPaid;
    AdEvent<> OnAdFullScreenContentClosed;
    AdEvent<AdError> OnAdFullScreenContentFailed;

private:
    AppOpenAd(std::string id, ScreenOrientation o, std::chrono::system_clock::time_point at)
        : adUnitId(std::move(id)), orientation(o), loadedAt(at) {}
    bool shown_ = false;
};

}  // namespace qv::ads
