#pragma once
// Walks a CharacterController from a stick: moveInput.x turns/strafes, moveInput.y goes forward, both
// -1..1, relative to the camera's heading when cameraTransform is set. While the stick is centred the
// keyboard axes "Horizontal" and "Vertical" drive it (play on the desktop). The character faces where it
// walks; gravity pulls it down while it is not grounded.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace qv {

class CharacterController;
class Transform;

class ThirdPersonMover : public Component {
public:
    Vector2 moveInput;  // set by the on-screen joystick or the keyboard axes
    bool inputEnabled = true;
    bool useInputAxes = true;
    float moveSpeed = 4.0f;    // m/s at full stick
    float turnSpeed = 720.0f;  // degrees per second
    Ref<Transform> cameraTransform;

    void Awake() override;
    void Update() override;

private:
    CharacterController* controller_ = nullptr;
    float verticalSpeed_ = 0.0f;
};

}  // namespace qv
