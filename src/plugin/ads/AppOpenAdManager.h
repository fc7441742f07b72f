#pragma once
// Shows an app-open ad whenever the player brings the app back to the foreground, provided one less
// than four hours old is loaded; reloads after each show.
#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv::ads {
class AppOpenAd;
}

namespace qv {

class AppOpenAdManager : public Component {
public:
    static inline Ref<AppOpenAdManager> Instance;

    std::shared_ptr<ads::AppOpenAd> ad;
    std::string appOpenAdId;
    bool isShowingAd = false;
    std::chrono::system_clock::time_point loadTime;  // UTC

    void Awake() override { Instance = this; }
    void SetID(const std::string& id) { appOpenAdId = id; }
    void LoadAd();
    void ShowAdIfAvailable();

private:
    bool IsAdAvailable() const;
    bool showPending_ = false;  // a show was asked for and its outcome has not arrived yet
};

}  // namespace qv
