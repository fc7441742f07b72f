#pragma once
// A control that raises onClick when pressed and released over it while interactable; onPointerDown and
// onPointerUp are raised on press and release (as an event trigger bound to the button would).
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace qv {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    Event<> onPointerDown;
    Event<> onPointerUp;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    // Raises onClick as a tap would (when interactable and active).
    void Click();
};

}  // namespace qv
