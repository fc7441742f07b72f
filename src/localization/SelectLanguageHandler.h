#pragma once
// The language drop-down list: shows the stored language when created and selects, by its caption, the
// language the player picks.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Dropdown.h"

namespace qv {

class SelectLanguageHandler : public Component {
public:
    Ref<Dropdown> dropdown;  // the list on this object when not set

    void Awake() override;
    void OnDestroy() override;
    // Handler of the list's change event.
    void SelectLanguage();

private:
    EventHandle changed_ = 0;
};

}  // namespace qv
