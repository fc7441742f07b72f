#pragma once
// An on/off control: a click flips isOn and raises onValueChanged; the checkmark graphic shows isOn.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace qv {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;  // the checkmark
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();
    bool isOn_ = false;
};

}  // namespace qv
