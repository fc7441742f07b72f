/*
 * Forwards each pointer callback to an event of the same kind, handing listeners the same data
 * object by reference. Since the event system stops at the nearest handler, an object with this
 * component takes presses, clicks and drags from its parents even when nobody listens.
 */
#pragma once
// Raises events for the pointer over any object (an image without a button, say).
#include "platform/core/Event.h"
#include "platform/ui/EventHandlers.h"

namespace qv {

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IDragHandler {
public:
    Event<PointerEventData&> onPointerDown;
    Event<PointerEventData&> onPointerUp;
    Event<PointerEventData&> onPointerClick;
    Event<PointerEventData&> onDrag;
    void OnPointerDown(PointerEventData& e) override { onPointerDown.Invoke(e); }
    void OnPointerUp(PointerEventData& e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(PointerEventData& e) override { onPointerClick.Invoke(e); }
    void OnDrag(PointerEventData& e) override { onDrag.Invoke(e); }
};

}  // namespace qv
