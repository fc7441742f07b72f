/*
 * Starts the AppsFlyer SDK and sends it events, with both LogEvent forms passing through
 * trackEvent.
 */
#include "plugin/analytics/AppsFlyerHandler.h"

#include "platform/core/Application.h"
#include "platform/services/analytics/AnalyticsServices.h"

namespace qv {

void AppsFlyerHandler::Awake() {
    Instance = this;
}

void AppsFlyerHandler::Start() {
    // The key is read here, so AppFlyersID must be set before Start runs.
    analytics::AppsFlyerSdk::initSDK(AppFlyersID, Application::identifier);
    analytics::AppsFlyerSdk::startSDK();
}

void AppsFlyerHandler::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void AppsFlyerHandler::LogEvent(const std::string& eventName) {
    trackEvent(eventName, {{eventName, "Vorlint"}});
}

void AppsFlyerHandler::LogEvent(const std::string& eventName, int levelNo) {
    // The event's name is also the key of its value: "Home" at level 12 sends {"Home": "12"}.
    trackEvent(eventName, {{eventName, std::to_string(levelNo)}});
}

void AppsFlyerHandler::trackEvent(const std::string& eventName,
                                  const std::map<std::string, std::string>& eventValues) {
    analytics::AppsFlyerSdk::sendEvent(eventName, eventValues);
}

}  // namespace qv
