/*
 * Per-frame helpers for the showroom: one passes the stick's value to the character's mover, the
 * others adjust labels, signs and the camera. Apart from the stick they work in LateUpdate, after
 * the frame's Update calls. The sizing and placing code computes from a stored base or rest value,
 * so corrections never add up from frame to frame.
 */
#include "showroom/ShowroomControls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text3D.h"
#include "ride/ThirdPersonMover.h"

using namespace qv;

void ShowroomControls::OnEnable() {
    if (auto* m = mover.get()) m->inputEnabled = true;
}

void ShowroomControls::OnDisable() {
    if (auto* m = mover.get()) {
        m->inputEnabled = false;
        // Without this the last stick direction would stay in the mover after the controls go.
        m->moveInput = {};
    }
}

void ShowroomControls::Update() {
    auto* m = mover.get();
    auto* s = stick.get();
    if (!m || !s) return;
    // The stick drives while it is held and centres the character once when released; otherwise the
    // mover's own input (the keyboard axes) is left alone.
    if (s->held() || stickHeld_) m->moveInput = s->value();
    stickHeld_ = s->held();
}

void FaceCamera::Start() {
    restLocal_ = transform().localPosition();
}

void FaceCamera::LateUpdate() {
    Camera* cam = Camera::main();
    if (!cam) return;
    const Transform& view = cam->transform();
    transform().SetRotation(view.rotation());
    if (keepInViewHalfWidth <= 0) return;
    const Transform* parent = transform().parent();
    // Starting from the rest place, not the shifted one, lets the sign slide back once it fits
    // again.
    const Vector3 rest = parent ? parent->TransformPoint(restLocal_) : restLocal_;
    const Vector3 fromCamera = rest - view.position();
    const float depth = Vector3::Dot(fromCamera, view.forward());
    if (depth < 0.1f) return;
    const float halfWidth = depth * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad) * cam->aspect();
    const float x = Vector3::Dot(fromCamera, view.right());
    // With halfWidth 11.5 and a half bubble of 2 the limit is about 9, so x = 10 shifts by about
    // -1. A bubble wider than the picture gets limit 0 and is centred.
    const float limit = std::max(0.0f, halfWidth * 0.96f - keepInViewHalfWidth);
    const float shift = std::clamp(x, -limit, limit) - x;
    transform().SetPosition(rest + view.right() * shift);
}

#include "platform/ui/Text.h"

void TextMirror::LateUpdate() {
    if (source && target && target->text != source->text) target->text = source->text;
}

void FitFieldOfView::LateUpdate() {
    auto* cam = GetComponent<Camera>();
    if (!cam) return;
    const float aspect = cam->aspect();
    // At aspect 0.5 and 65 degrees across this gives about 104 degrees, which beats vertical's 60;
    // at 16:9 it gives about 39, so 60 stays.
    const float needed =
        2.0f * std::atan(std::tan(minHorizontal * 0.5f * Mathf::Deg2Rad) / std::max(aspect, 0.1f));
    cam->fieldOfView = std::max(vertical, needed / Mathf::Deg2Rad);
}

void FitText3D::LateUpdate() {
    auto* text = GetComponent<qv::Text3D>();
    if (!text || text->text == fitted_) return;
    if (baseSize_ <= 0) baseSize_ = text->characterSize;
    fitted_ = text->text;
    // Measure at the full size, or an earlier shrink would count twice. A width of 5 against
    // maxWidth 4 then gives 0.8 of baseSize_.
    text->characterSize = baseSize_;
    const float width = text->worldSize().x;
    if (width > maxWidth && width > 0) text->characterSize = baseSize_ * maxWidth / width;
}
