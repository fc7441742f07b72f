/*
 * Turns the calls of four analytics services into events in the shared AnalyticsQueue, each under
 * its service's name and with its parameters in that service's shape. Nothing is sent from here;
 * that is left to the queue's Flush. The start-up flags are recorded and reported, but the event
 * calls do not consult them.
 */
#include "platform/services/analytics/AnalyticsServices.h"

#include <atomic>
#include <thread>

#include "platform/core/Log.h"
#include "platform/services/analytics/AnalyticsQueue.h"
#include "platform/storage/Settings.h"

namespace qv::analytics {
namespace {
std::atomic<bool> gGameAnalytics{false};
std::atomic<bool> gAppsFlyer{false};
}  // namespace

void FirebaseAnalytics::LogEvent(const std::string& name) {
    AnalyticsQueue::Current().Enqueue("firebase", name, {{"parameters", nlohmann::json::object()}});
}

// LogEvent("level_end", "level", 3) is kept with the parameters {"parameters": {"level": 3}}.
void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameter, std::int64_t value) {
    AnalyticsQueue::Current().Enqueue("firebase", name, {{"parameters", {{parameter, value}}}});
}

DependencyStatus FirebaseApp::Status() {
    std::string s = Settings::GetString("Firebase.dependencies", "available");
    if (s == "available") return DependencyStatus::Available;
    if (s == "disabled") return DependencyStatus::UnavailableDisabled;
    if (s == "invalid") return DependencyStatus::UnavailableInvalid;
    if (s == "missing") return DependencyStatus::UnavailableMissing;
    // An unknown word in the setting, a misspelt "available" included, ends up here.
    return DependencyStatus::UnavailableOther;
}

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // The setting is read on the calling thread; the new one only delivers the result. Nothing
    // joins that thread, so whatever `done` captures must outlive the call, and `done` must not be
    // empty.
    DependencyStatus status = Status();
    std::thread([done = std::move(done), status] { done(status); }).detach();
}

void FacebookAppEvents::LogAppEvent(const std::string& name, float valueToSum,
                                    const std::map<std::string, std::int64_t>& parameters) {
    // Starting from an object makes an empty map come out as {} and not as null.
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [key, value] : parameters) params[key] = value;
    AnalyticsQueue::Current().Enqueue("facebook", name, {{"valueToSum", valueToSum}, {"parameters", params}});
}

void GameAnalyticsSdk::Initialize() {
    gGameAnalytics = true;
}
bool GameAnalyticsSdk::initialized() {
    return gGameAnalytics;
}

void GameAnalyticsSdk::NewDesignEvent(const std::string& eventId) {
    AnalyticsQueue::Current().Enqueue("gameanalytics", eventId, {{"category", "design"}});
}

// The value key exists only in this form; the other overload leaves it out and does not write a
// zero.
void GameAnalyticsSdk::NewDesignEvent(const std::string& eventId, float value) {
    AnalyticsQueue::Current().Enqueue("gameanalytics", eventId, {{"category", "design"}, {"value", value}});
}

void GameAnalyticsSdk::NewProgressionEvent(const std::string& status, const std::string& progression) {
    // The progression serves as the event's name, and the status travels in the parameters.
    AnalyticsQueue::Current().Enqueue("gameanalytics", progression,
                                      {{"category", "progression"}, {"status", status}});
}

void AppsFlyerSdk::initSDK(const std::string& devKey, const std::string& appId) {
    // An empty key is only warned about: startSDK and sendEvent work all the same.
    if (devKey.empty())
        Debug::LogWarning("AppsFlyer has no developer key (setting AppsFlyerHandler.AppFlyersID)");
}

void AppsFlyerSdk::startSDK() {
    gAppsFlyer = true;
}
bool AppsFlyerSdk::started() {
    return gAppsFlyer;
}

void AppsFlyerSdk::sendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    nlohmann::json eventValues = nlohmann::json::object();
    for (const auto& [key, value] : values) eventValues[key] = value;
    AnalyticsQueue::Current().Enqueue("appsflyer", name, {{"eventValues", eventValues}});
}

// Also drops the subscribers of both messaging events. Events already queued stay there.
void ResetAnalyticsServices() {
    gGameAnalytics = false;
    gAppsFlyer = false;
    FirebaseMessaging::TokenReceived.Clear();
    FirebaseMessaging::MessageReceived.Clear();
}

}  // namespace qv::analytics
