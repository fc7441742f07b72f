#pragma once
// Firebase Analytics: when it starts with the network reachable it asks the library to check and fix its
// dependencies; once they are available it listens to messaging, otherwise start-up moves on to the next
// scene. Events are logged whether or not the check succeeded (the library's concern).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace qv {

class FirebaseAnalyticsHandler_Vorlint : public Component {
public:
    static inline Ref<FirebaseAnalyticsHandler_Vorlint> Instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LogEvent(const std::string& eventName);
    // With one parameter "level_no" as a 64-bit integer.
    void LogEvent(const std::string& eventName, int levelNo);

    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const std::string& from);

private:
    EventHandle token_ = 0, message_ = 0;
    bool subscribed_ = false;
};

}  // namespace qv
