/*
 * Connects the game to Firebase: Start runs the library's dependency check, and the result comes
 * back through two nested callbacks to the main thread, where it either subscribes to messaging or
 * moves on through the plugin manager. The two handles kept from subscribing are what OnDestroy
 * uses to unsubscribe, guarded by subscribed_. Instance is set in Awake, before Start begins the
 * check.
 */
#include "plugin/analytics/FirebaseAnalyticsHandler_Vorlint.h"

#include "platform/core/Log.h"
#include "platform/net/Reachability.h"
#include "platform/services/analytics/AnalyticsServices.h"
#include "plugin/core/MainThread.h"
#include "plugin/core/PluginManager.h"

namespace qv {

using analytics::DependencyStatus;

void FirebaseAnalyticsHandler_Vorlint::Awake() {
    Instance = this;
}

void FirebaseAnalyticsHandler_Vorlint::Start() {
    // Without a network neither branch below runs: no subscription is made and LoadNextScene is
    // not called from here.
    if (Reachability::Current() == NetworkReachability::NotReachable) return;
    Ref<FirebaseAnalyticsHandler_Vorlint> self(this);
    analytics::FirebaseApp::CheckAndFixDependenciesAsync([self](DependencyStatus status) {
        // The check ends on another thread; what touches the game runs on the main thread.
        MainThread::Call([self, status] {
            // The handler is fetched from the Ref again, since time has passed since Start; a null
            // result drops the answer.
            auto* handler = self.get();
            if (!handler) return;
            if (status == DependencyStatus::Available) {
                handler->token_ =
                    analytics::FirebaseMessaging::TokenReceived.Add([self](const std::string& t) {
                        if (auto* h = self.get()) h->OnTokenReceived(t);
                    });
                handler->message_ =
                    analytics::FirebaseMessaging::MessageReceived.Add([self](const std::string& f) {
                        if (auto* h = self.get()) h->OnMessageReceived(f);
                    });
                // Set only after both handles are stored, so OnDestroy removes both or neither.
                handler->subscribed_ = true;
                Debug::Log("Firebase Avaialble");
            } else {
                Debug::Log("Firebase Not Avaialble");
                if (auto* plugin = PluginManager::Instance.get()) plugin->LoadNextScene();
                Debug::Log("Could not resolve all Firebase dependencies: " +
                           std::to_string(static_cast<int>(status)));
            }
        });
    });
}

void FirebaseAnalyticsHandler_Vorlint::OnDestroy() {
    if (subscribed_) {
        analytics::FirebaseMessaging::TokenReceived.Remove(token_);
        analytics::FirebaseMessaging::MessageReceived.Remove(message_);
    }
    // Another handler's Awake may have taken over Instance; clearing it then would drop that one.
    if (Instance.get() == this) Instance = nullptr;
}

void FirebaseAnalyticsHandler_Vorlint::LogEvent(const std::string& eventName) {
    analytics::FirebaseAnalytics::LogEvent(eventName);
}

void FirebaseAnalyticsHandler_Vorlint::LogEvent(const std::string& eventName, int levelNo) {
    analytics::FirebaseAnalytics::LogEvent(eventName, "level_no", static_cast<std::int64_t>(levelNo));
}

void FirebaseAnalyticsHandler_Vorlint::OnTokenReceived(const std::string& token) {
    Debug::Log("Received Registration Token: " + token);
}

void FirebaseAnalyticsHandler_Vorlint::OnMessageReceived(const std::string& from) {
    Debug::Log("Received a new message from: " + from);
}

}  // namespace qv
