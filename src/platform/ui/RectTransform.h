#pragma once
// The rectangle of a user-interface object, relative to its parent's rectangle.
//
// The rectangle's corners follow the anchors (normalised points of the parent's rectangle); the pivot
// (normalised point of the own rectangle) sits at the anchors' reference point plus anchoredPosition;
// sizeDelta is the size beyond the anchors' distance (the plain size when both anchors coincide).
// Scale and rotation come from the object's Transform (localScale, z rotation).
//
// Layout keeps the Transform in step: every layout pass writes the object's localPosition (canvas units,
// y up), so world positions of user-interface objects under a root canvas are screen pixels with the
// origin at the bottom left. Moving the Transform directly is folded back into anchoredPosition.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class Canvas;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // The rectangle in the object's own space (canvas units, relative to the pivot). Up to date after the
    // last layout pass; call Canvas::ForceUpdateCanvases() after changes in the same frame.
    Rect rect() const { return rect_; }
    Vector2 size() const { return {rect_.width, rect_.height}; }

    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Anchors at the parent's corners and no offsets: the rectangle fills the parent.
    void Stretch(float left = 0, float right = 0, float bottom = 0, float top = 0);
    enum class Axis { Horizontal, Vertical };
    // Makes the rectangle `size` wide or tall whatever the anchors' distance is.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Screen-space corners (pixels, origin bottom-left): bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector2 out[4]) const;
    Rect screenRect() const;  // the axis-aligned bounds of the corners
    Vector2 screenCenter() const;
    // Whether a screen point lies inside the (possibly rotated, scaled) rectangle.
    bool ContainsScreenPoint(Vector2 p) const;
    // A screen point in this rectangle's local space (canvas units, relative to the pivot).
    Vector2 ScreenToLocal(Vector2 p) const;

    // The canvas this rectangle lies in (nearest ancestor canvas), or null.
    Canvas* canvas() const;
    // Transform from local canvas units to screen pixels, computed at the last layout pass.
    const Matrix4x4& screenMatrix() const { return screenMatrix_; }

    // Finds or adds the rectangle of an object.
    static RectTransform& Of(GameObject& go);

    // Lays out this rectangle inside `parentRect` (the parent's local rectangle) and its children.
    void Layout(const Rect& parentRect, const Matrix4x4& parentScreen);

private:
    Rect rect_{-50, -50, 100, 100};
    Matrix4x4 screenMatrix_;
    Vector3 writtenLocalPosition_{};
    bool written_ = false;
};

}  // namespace qv
