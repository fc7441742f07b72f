#pragma once
// An on-screen stick: press inside its rectangle and drag; `value` is the handle's offset from the centre
// over the handle range, each axis in -1..1 (length at most 1); it returns to zero on release.
#include "platform/core/Math.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"

namespace qv {

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    Ref<RectTransform> handle;
    float handleRange = 1.0f;  // share of the radius the handle may travel
    float deadZone = 0.0f;

    Vector2 value() const { return value_; }
    float Horizontal() const { return value_.x; }
    float Vertical() const { return value_.y; }
    bool held() const { return held_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override;

private:
    void Track(Vector2 screenPoint);
    Vector2 value_{};
    bool held_ = false;
};

}  // namespace qv
