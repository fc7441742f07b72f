#pragma once
// Crash reporting: present as a component; it sends nothing of its own (crash collection is the library's).
#include <string>

#include "platform/core/Component.h"

namespace qv {

class CrashlyticsHandler_Vorlint : public Component {
public:
    static inline Ref<CrashlyticsHandler_Vorlint> Instance;
    void Awake() override { Instance = this; }
    void TrackCustomEvent(const std::string&) {}
    void TrackCustomEvent(const std::string&, int) {}
};

}  // namespace qv
