#pragma once
// The four analytics services as their client libraries present them to a game, on the desktop: each call
// keeps the event, in the service's own shape, in the durable queue that the maker's server receives.
//   Firebase Analytics: LogEvent(name[, parameter]); the app's dependency check; messaging notifications.
//   Facebook app events: LogAppEvent(name, valueToSum, parameters), once the SDK is initialised.
//   GameAnalytics: Initialize(); design events (with an optional value); progression events.
//   AppsFlyer: initSDK(devKey, appId), startSDK(); sendEvent(name, values).
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/core/Event.h"

namespace qv::analytics {

class FirebaseAnalytics {
public:
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameter, std::int64_t value);
};

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailableOther
};

class FirebaseApp {
public:
    // Completes on another thread, as the library does; hand follow-up work to the main thread.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    // What the check reports on this machine (a setting, "Firebase.dependencies": "available" or another).
    static DependencyStatus Status();
};

class FirebaseMessaging {
public:
    static inline Event<const std::string&> TokenReceived;    // the registration token
    static inline Event<const std::string&> MessageReceived;  // the sender of a message
};

class FacebookAppEvents {
public:
    static void LogAppEvent(const std::string& name, float valueToSum,
                            const std::map<std::string, std::int64_t>& parameters);
};

class GameAnalyticsSdk {
public:
    static void Initialize();
    static bool initialized();
    static void NewDesignEvent(const std::string& eventId);
    static void NewDesignEvent(const std::string& eventId, float value);
    static void NewProgressionEvent(const std::string& status, const std::string& progression);
};

class AppsFlyerSdk {
public:
    static void initSDK(const std::string& devKey, const std::string& appId);
    static void startSDK();
    static bool started();
    static void sendEvent(const std::string& name, const std::map<std::string, std::string>& values);
};

// Forgets the SDKs' start-up state (tests).
void ResetAnalyticsServices();

}  // namespace qv::analytics
