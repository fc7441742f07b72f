#pragma once
// The on-screen movement controls of the showroom character: while this object is active the stick (or,
// with the stick centred, the keyboard axes) walks the character; while it is off the character stands.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {
class Joystick;
class ThirdPersonMover;
}  // namespace qv

class ShowroomControls : public qv::Component {
public:
    qv::Ref<qv::Joystick> stick;
    qv::Ref<qv::ThirdPersonMover> mover;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool stickHeld_ = false;
};

// Keeps a world-space sign or speech bubble turned towards the main camera.
class FaceCamera : public qv::Component {
public:
    void LateUpdate() override;
};

namespace qv {
class Text;
}

// Shows the text of another label (one price shown on two panels).
class TextMirror : public qv::Component {
public:
    qv::Ref<qv::Text> source;
    qv::Ref<qv::Text> target;
    void LateUpdate() override;
};
