/*
 * Turns a press and drag over a rectangle into a stick vector. Press and drag share Track, which
 * reads the rectangle as last laid out; release and disabling both zero the value and recentre the
 * handle.
 */
#include "platform/ui/Joystick.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace qv {

void Joystick::OnPointerDown(PointerEventData& e) {
    held_ = true;
    Track(e.position);
}

void Joystick::OnDrag(PointerEventData& e) {
    if (held_) Track(e.position);
}

void Joystick::OnPointerUp(PointerEventData&) {
    held_ = false;
    value_ = {0, 0};
    if (RectTransform* h = handle.get()) h->anchoredPosition = {0, 0};
}

void Joystick::OnDisable() {
    held_ = false;
    value_ = {0, 0};
    if (RectTransform* h = handle.get()) h->anchoredPosition = {0, 0};
}

void Joystick::Track(Vector2 screenPoint) {
    RectTransform& rt = RectTransform::Of(gameObject());
    Rect r = rt.rect();
    Vector2 local = rt.ScreenToLocal(screenPoint);
    Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    float radius = std::min(r.width, r.height) / 2;
    if (radius <= 0 || std::isnan(local.x)) return;
    Vector2 v = (local - centre) / radius;
    // With radius 50, an offset of (100, 0) gives (2, 0) and is cut to (1, 0).
    if (v.magnitude() > 1.0f) v = v.normalized();
    if (v.magnitude() < deadZone) v = {0, 0};
    value_ = v;
    if (RectTransform* h = handle.get()) h->anchoredPosition = v * radius * handleRange;
}

}  // namespace qv
