/*
 * Sizes, orders and lays out root canvases against the current screen. Enabling a canvas adds it
 * to the scene registry and disabling removes it; SortedCanvases filters and orders that registry,
 * and ForceUpdateCanvases lays out each result in canvas units, with a matrix that takes those
 * units to screen pixels.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/SceneRegistry.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace qv {
namespace {
long long nextCreation = 0;
const ProcessStateReset resetCanvasOrder("Canvas creation order", [] { nextCreation = 0; });

// Looks at all ancestors, not just the parent, and does not ask whether the canvas found there is
// enabled.
bool IsRoot(const Canvas& c) {
    for (Transform* p = c.transform().parent(); p; p = p->parent())
        if (p->gameObject().GetComponent<Canvas>()) return false;
    return true;
}
}  // namespace

float Canvas::ComputeScaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // Keeps the division and the logarithm below away from a zero or negative reference size.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    float lw = std::log2(static_cast<float>(Screen::width) / referenceResolution.x);
    float lh = std::log2(static_cast<float>(Screen::height) / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms makes doubling and halving cancel out. For a 1280x720 reference on a
    // 2560x720 screen, lw is 1 and lh is 0, so m = 0.5 gives 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

Vector2 Canvas::canvasSize() const {
    float s = ComputeScaleFactor();
    return {Screen::width / s, Screen::height / s};
}

RectTransform& Canvas::rectTransform() const {
    return RectTransform::Of(gameObject());
}

void Canvas::Awake() {
    creationIndex_ = ++nextCreation;
    RectTransform::Of(gameObject());
    EventSystem::current();
}

void Canvas::OnEnable() {
    SceneRegistry<Canvas>::Add(this);
}

void Canvas::OnDisable() {
    SceneRegistry<Canvas>::Remove(this);
}

std::vector<Canvas*> Canvas::SortedCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : SceneRegistry<Canvas>::All())
        if (c->enabled() && c->gameObject().activeInHierarchy() && IsRoot(*c)) out.push_back(c);
    // Creation index settles equal sorting orders, so the result does not hang on the registry's
    // order.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationIndex_ < b->creationIndex_;
    });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : SortedCanvases()) {
        float s = c->ComputeScaleFactor();
        Vector2 size = c->canvasSize();
        RectTransform& rt = c->rectTransform();
        // With both anchors at one point, sizeDelta alone gives the rectangle's size.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 0.5f};
        rt.anchoredPosition = {0, 0};
        rt.sizeDelta = size;
        Transform& t = c->transform();
        // The canvas fills the screen whatever its parent is; a root canvas' Transform shows it.
        if (!t.parent()) {
            t.SetLocalPosition({Screen::width / 2.0f, Screen::height / 2.0f, 0});
            t.SetLocalScale({s, s, 1});
        }
        // Scales first, then moves the origin to the screen's centre. On a 2560x1440 screen with s
        // = 2, the corner (-640, -360) lands on (0, 0).
        Matrix4x4 screen = Matrix4x4::Translate({Screen::width / 2.0f, Screen::height / 2.0f, 0}) *
                           Matrix4x4::Scale({s, s, 1});
        // Lay the canvas out as a child of a screen rectangle centred on itself.
        Rect screenRect{-size.x / 2, -size.y / 2, size.x, size.y};
        // The screen matrix already carries the centre and the scale, so the local transform is
        // made neutral during the layout and set again afterwards.
        Vector3 keep = t.localPosition();
        Vector3 keepScale = t.localScale();
        Quaternion keepRot = t.localRotation();
        t.SetLocalPosition({0, 0, 0});
        t.SetLocalScale({1, 1, 1});
        t.SetLocalRotation(Quaternion::identity());
        rt.Layout(screenRect, screen);
        // A canvas with a parent gets its own position and scale back; one without is put at the
        // screen's centre with scale s. Rotation is restored for both.
        if (t.parent()) {
            t.SetLocalPosition(keep);
        } else {
            t.SetLocalPosition({Screen::width / 2.0f, Screen::height / 2.0f, 0});
        }
        t.SetLocalScale(t.parent() ? keepScale : Vector3{s, s, 1});
        t.SetLocalRotation(keepRot);
    }
}

}  // namespace qv
