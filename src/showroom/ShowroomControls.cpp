#include "showroom/ShowroomControls.h"

#include "platform/core/Transform.h"
#include "platform/physics/ThirdPersonMover.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"

using namespace qv;

void ShowroomControls::OnEnable() {
    if (auto* m = mover.get()) m->inputEnabled = true;
}

void ShowroomControls::OnDisable() {
    if (auto* m = mover.get()) {
        m->inputEnabled = false;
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

void FaceCamera::LateUpdate() {
    if (auto* cam = Camera::main()) transform().SetRotation(cam->transform().rotation());
}

#include "platform/ui/Text.h"

void TextMirror::LateUpdate() {
    if (source && target && target->text != source->text) target->text = source->text;
}
