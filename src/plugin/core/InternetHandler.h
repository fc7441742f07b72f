#pragma once
// The one connectivity check of a run: a GET of the probe page that must succeed within `timeOut`
// seconds of game time (counted per frame, so it stands still at time scale 0).
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class HttpRequest;

class InternetHandler : public Component {
public:
    static inline Ref<InternetHandler> Instance;

    float timeOut = 10;
    float timer = 0;
    bool failed = false;
    std::string probeURL;  // a page that is always reachable while the internet works (a setting)

    void Awake() override { Instance = this; }
    // Ends by calling action(isConnected) exactly once.
    Routine CheckInternetConnection(std::function<void(bool)> action);
};

}  // namespace qv
