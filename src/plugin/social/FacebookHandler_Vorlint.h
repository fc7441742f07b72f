#pragma once
// The game's gateway to Facebook. It starts the SDK (and activates the app) when it starts, and logs app
// events for the analytics fan-out once the SDK is initialised; before that an event is dropped.
#include <string>

#include "platform/core/Component.h"

namespace qv {

class FacebookHandler_Vorlint : public Component {
public:
    static inline Ref<FacebookHandler_Vorlint> Instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // App event `page` with value to sum 1 and no parameters.
    void LogEvent(const std::string& page);
    // The same with one parameter: `page` → levelNo.
    void LogEvent(const std::string& page, int levelNo);
};

}  // namespace qv
