/*
 * Combines the control's own flag, the canvas groups on or above it and the press state into a
 * tint. LateUpdate recomputes it from scratch, so a change in a group needs no notification.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace qv {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // One enabled, non-interactable group on the way up is enough; disabled groups do not count.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
            return false;
    return true;
}

void Selectable::OnPointerDown(PointerEventData&) {
    pressed_ = IsInteractable();
}
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
}

void Selectable::LateUpdate() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    g->stateTint = !IsInteractable() ? disabledColor : (pressed_ ? pressedColor : normalColor);
}

void Selectable::OnDisable() {
    pressed_ = false;
    if (Graphic* g = targetGraphic.get()) g->stateTint = normalColor;
}

}  // namespace qv
