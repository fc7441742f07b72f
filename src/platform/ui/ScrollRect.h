#pragma once
// A scroll view: dragging moves `content` inside `viewport` (which clips it), horizontally and/or
// vertically, kept inside the bounds unless movementType is Unrestricted.
#include "platform/core/Event.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"

namespace qv {

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Clamped };
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float scrollSensitivity = 30.0f;
    Event<Vector2> onValueChanged;

    // 0..1 per axis: (0, 0) bottom-left of the content shown, (1, 1) top-right.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    bool dragging() const { return dragging_; }
    void StopMovement() {}

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    void MoveBy(Vector2 canvasDelta);
    void Clamp();
    bool dragging_ = false;
};

// The usual name of the control.
using ScrollView = ScrollRect;

}  // namespace qv
