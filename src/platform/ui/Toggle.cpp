/*
 * Holds an on/off state and keeps the checkmark and the group in step with it. A click goes
 * through SetIsOn, which may refuse the change; otherwise it updates the state, the checkmark, the
 * group and the listeners, in that order.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace qv {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    if (!on && group && !group->allowSwitchOff) {
        // The last toggle on in a group stays on.
        bool other = false;
        for (Toggle* t : group->toggles())
            if (t != this && t->isOn_) other = true;
        if (!other) return;
    }
    isOn_ = on;
    Refresh();
    // The others go off, with their events, before this toggle's own listeners run.
    if (on && group) group->NotifyToggleOn(this);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    Refresh();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    if (group) group->Register(this);
    Refresh();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (group) group->Unregister(this);
}

void Toggle::Refresh() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

}  // namespace qv
