#include "platform/ui/Button.h"

namespace qv {

void Button::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (pressed_) onPointerDown.Invoke();
}

void Button::OnPointerUp(PointerEventData& e) {
    // A press that was reported is always followed by its release, even if the button was disabled
    // meanwhile, so that held states (an accelerator) never stick.
    bool wasPressed = pressed_;
    Selectable::OnPointerUp(e);
    if (wasPressed) onPointerUp.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Click();
}

void Button::Click() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

}  // namespace qv
