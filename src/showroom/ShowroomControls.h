#pragma once
// The on-screen movement controls of the showroom character: while this object is active the stick (or,
// with the stick centred, the keyboard axes) walks the character; while it is off the character stands.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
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

// Keeps a world-space sign or speech bubble turned towards the main camera. With keepInViewHalfWidth set
// (half the bubble's width in metres) it also slides sideways, along the camera's right, as far as needed
// to stay inside the picture, so a speaker at the picture's edge is still read.
class FaceCamera : public qv::Component {
public:
    float keepInViewHalfWidth = 0.0f;
    void Start() override;
    void LateUpdate() override;

private:
    qv::Vector3 restLocal_;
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

// Widens the camera's vertical field of view on a tall screen so that it still shows at least
// minHorizontal degrees across.
class FitFieldOfView : public qv::Component {
public:
    float vertical = 60.0f;
    float minHorizontal = 65.0f;
    void LateUpdate() override;
};

// Keeps a 3D text within its bubble: a text wider than maxWidth (world units) is drawn smaller, so a
// line that is longer in another language still fits; a shorter one keeps the text's own size.
class FitText3D : public qv::Component {
public:
    float maxWidth = 4.0f;
    void LateUpdate() override;

private:
    float baseSize_ = 0.0f;
    std::string fitted_;
};
