/*
 * Moves the content by changing its anchoredPosition, in response to drags, the wheel or a
 * requested normalised position. Drag and wheel share MoveBy: shift, lay out, clamp if asked, then
 * report. Bounds are compared as screen rectangles, so pixel distances are divided by the
 * content's scale before they go into anchoredPosition.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace qv {
namespace {
// Length of the matrix's first column: pixels per canvas unit along x, unchanged by rotation.
float ScaleOf(const Matrix4x4& m) {
    return std::sqrt(m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0));
}
}  // namespace

void ScrollRect::OnBeginDrag(PointerEventData&) {
    dragging_ = true;
}
void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c) return;
    float s = ScaleOf(c->screenMatrix());
    if (s <= 0) return;
    MoveBy(e.delta / s);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c) return;
    // Wheel up shows what lies above: the content moves down.
    Vector2 d = vertical ? Vector2{0, -e.scrollDelta * scrollSensitivity}
                         : Vector2{e.scrollDelta * scrollSensitivity, 0};
    MoveBy(d);
}

void ScrollRect::MoveBy(Vector2 d) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    c->anchoredPosition += d;
    // Clamp and normalizedPosition read screen rectangles, which are stale until this layout pass.
    // Listeners are told after clamping, so they get the final position.
    Canvas::ForceUpdateCanvases();
    if (movementType == MovementType::Clamped) Clamp();
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::Clamp() {
    RectTransform* c = content.get();
    if (!c) return;
    RectTransform& view = viewport ? *viewport : RectTransform::Of(gameObject());
    Rect cr = c->screenRect(), vr = view.screenRect();
    float s = ScaleOf(c->screenMatrix());
    if (s <= 0) return;
    Vector2 shift{0, 0};
    // Long content may not leave a gap: view 0 to 100 and content 20 to 320 give a shift of -20.
    if (cr.width <= vr.width || cr.x > vr.x)
        shift.x = vr.x - cr.x;  // short content sits at the left
    else if (cr.xMax() < vr.xMax())
        shift.x = vr.xMax() - cr.xMax();
    if (cr.height <= vr.height || cr.yMax() < vr.yMax())
        shift.y = vr.yMax() - cr.yMax();  // and at the top
    else if (cr.y > vr.y)
        shift.y = vr.y - cr.y;
    if (!horizontal) shift.x = 0;
    if (!vertical) shift.y = 0;
    if (shift.x != 0 || shift.y != 0) {
        c->anchoredPosition += shift / s;
        Canvas::ForceUpdateCanvases();
    }
}

Vector2 ScrollRect::normalizedPosition() const {
    RectTransform* c = content.get();
    if (!c) return {0, 0};
    const RectTransform& view = viewport ? *viewport : RectTransform::Of(gameObject());
    Rect cr = c->screenRect(), vr = view.screenRect();
    float hx = cr.width - vr.width, hy = cr.height - vr.height;
    // Content 300 wide at x -50 in a view 100 wide at 0 gives 50 / 200 = 0.25; content that fits
    // reports 0.
    return {hx > 0 ? Mathf::Clamp01((vr.x - cr.x) / hx) : 0.0f,
            hy > 0 ? Mathf::Clamp01((vr.y - cr.y) / hy) : 0.0f};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Canvas::ForceUpdateCanvases();
    RectTransform& view = viewport ? *viewport : RectTransform::Of(gameObject());
    Rect cr = c->screenRect(), vr = view.screenRect();
    float s = ScaleOf(c->screenMatrix());
    if (s <= 0) return;
    float hx = cr.width - vr.width, hy = cr.height - vr.height;
    Vector2 shift{0, 0};
    // Solves the same ratio for the content's edge: 0.25 of 200 puts it 50 pixels left of the
    // view's. An axis without overflow stays put.
    if (hx > 0) shift.x = (vr.x - Mathf::Clamp01(p.x) * hx) - cr.x;
    if (hy > 0) shift.y = (vr.y - Mathf::Clamp01(p.y) * hy) - cr.y;
    c->anchoredPosition += shift / s;
    Canvas::ForceUpdateCanvases();
    onValueChanged.Invoke(normalizedPosition());
}

}  // namespace qv
