#pragma once
// AppsFlyer: started with the developer key `AppFlyersID` (a setting) and the app's identifier; a page is an
// in-app event with one value (the page → "Vorlint", or → the level in decimal).
#include <map>
#include <string>

#include "platform/core/Component.h"

namespace qv {

class AppsFlyerHandler : public Component {
public:
    static inline Ref<AppsFlyerHandler> Instance;
    std::string AppFlyersID;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, int levelNo);
    void trackEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues);
};

}  // namespace qv
