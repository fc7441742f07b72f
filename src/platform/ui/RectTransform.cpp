/*
 * Computes rectangles from anchors, pivot and offsets, and maps between a rectangle's own space
 * and the screen. Layout runs from parent to children and stores each rectangle and its screen
 * matrix; the corner, bounds and hit queries only read those stored results, so they lag behind
 * field changes until the next pass.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace qv {

void RectTransform::Stretch(float left, float right, float bottom, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // Parent 200 wide, left 10, right 30: sizeDelta.x is -40 and anchoredPosition.x is -10, so the
    // width is 160 and the edges lie at 10 and 170 from the parent's left.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    float parentSize = 0;
    if (Transform* p = transform().parent())
        if (auto* prt = p->gameObject().GetComponent<RectTransform>())
            parentSize = i == 0 ? prt->rect_.width : prt->rect_.height;
    // The parent's size comes from its last layout and counts as 0 without a parent rectangle.
    // With a parent 200 wide, anchors 0 to 1 and size 150, sizeDelta.x becomes -50.
    float anchorSpan = (i == 0 ? anchorMax.x - anchorMin.x : anchorMax.y - anchorMin.y) * parentSize;
    if (i == 0)
        sizeDelta.x = size - anchorSpan;
    else
        sizeDelta.y = size - anchorSpan;
}

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
    Vector3 c[4] = {{rect_.xMin(), rect_.yMin(), 0},
                    {rect_.xMin(), rect_.yMax(), 0},
                    {rect_.xMax(), rect_.yMax(), 0},
                    {rect_.xMax(), rect_.yMin(), 0}};
    for (int i = 0; i < 4; ++i) {
        Vector3 w = screenMatrix_.MultiplyPoint3x4(c[i]);
        out[i] = {w.x, w.y};
    }
}

Rect RectTransform::screenRect() const {
    Vector2 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::screenCenter() const {
    Vector3 w = screenMatrix_.MultiplyPoint3x4({rect_.x + rect_.width / 2, rect_.y + rect_.height / 2, 0});
    return {w.x, w.y};
}

Vector2 RectTransform::ScreenToLocal(Vector2 p) const {
    const Matrix4x4& m = screenMatrix_;
    float a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
    float det = a * d - b * c;
    // A zero scale flattens the matrix, so there is no inverse; NaN tells callers that no local
    // point exists.
    if (std::fabs(det) < 1e-12f) return {NAN, NAN};
    float x = p.x - m(0, 3), y = p.y - m(1, 3);
    return {(d * x - b * y) / det, (-c * x + a * y) / det};
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
    Vector2 l = ScreenToLocal(p);
    if (std::isnan(l.x)) return false;
    return rect_.Contains(l);
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

RectTransform& RectTransform::Of(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
    return go.AddComponent<RectTransform>();
}

void RectTransform::Layout(const Rect& parentRect, const Matrix4x4& parentScreen) {
    Transform& t = transform();
    Vector3 lp = t.localPosition();
    // written_ keeps the first pass from taking the Transform's initial position for a move.
    // Later, a written x of 40 found at 45 adds 5 to anchoredPosition.x.
    if (written_ && (lp.x != writtenLocalPosition_.x || lp.y != writtenLocalPosition_.y)) {
        // Someone moved the Transform itself: keep that move.
        anchoredPosition.x += lp.x - writtenLocalPosition_.x;
        anchoredPosition.y += lp.y - writtenLocalPosition_.y;
    }
    Vector2 aMin{parentRect.x + parentRect.width * anchorMin.x,
                 parentRect.y + parentRect.height * anchorMin.y};
    Vector2 aMax{parentRect.x + parentRect.width * anchorMax.x,
                 parentRect.y + parentRect.height * anchorMax.y};
    Vector2 size = (aMax - aMin) + sizeDelta;
    Vector2 pivotPos{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                     aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
    // The pivot is the origin of local space: a width of 160 and pivot 0.5 give x from -80 to 80.
    rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    Vector3 newLocal{pivotPos.x, pivotPos.y, lp.z};
    t.SetLocalPosition(newLocal);
    writtenLocalPosition_ = newLocal;
    written_ = true;
    screenMatrix_ = parentScreen * Matrix4x4::TRS(newLocal, t.localRotation(), t.localScale());
    for (Transform* c : t.children()) {
        GameObject& child = c->gameObject();
        // Inactive children keep the rectangle and matrix of their last pass.
        if (!child.activeSelf()) continue;
        RectTransform::Of(child).Layout(rect_, screenMatrix_);
    }
}

}  // namespace qv
