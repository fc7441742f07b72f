#pragma once
#include <string>

#include "platform/core/Component.h"

namespace qv {

// Push notifications: present as a component with its identifier setting; no operation reads it.
class OneSignalHandler_Vorlint : public Component {
public:
    static inline Ref<OneSignalHandler_Vorlint> Instance;
    std::string OneSignalID;
    void Awake() override { Instance = this; }
};

}  // namespace qv
