/*
 * Turns stick or axis input into one controller move per frame, with the fall included. Input is
 * read and limited first, then mapped onto the camera's ground plane, then used for both rotation
 * and displacement; verticalSpeed_ carries the fall from frame to frame.
 */
#include "ride/ThirdPersonMover.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"

namespace qv {

void ThirdPersonMover::Awake() {
    controller_ = GetComponent<CharacterController>();
}

void ThirdPersonMover::Update() {
    if (!controller_) controller_ = GetComponent<CharacterController>();
    if (!controller_) return;
    float dt = Time::deltaTime;
    Vector2 in = inputEnabled ? moveInput : Vector2{};
    if (inputEnabled && useInputAxes && in.magnitude() < 1e-3f)
        in = {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
    // Limits diagonals: (1, 1) has length 1.41 and becomes about (0.71, 0.71), while a half-pushed
    // stick keeps its slower pace.
    if (in.magnitude() > 1.0f) in = in.normalized();
    Vector3 forward = Vector3::forward(), right = Vector3::right();
    if (Transform* cam = cameraTransform.get()) {
        forward = Vector3{cam->forward().x, 0.0f, cam->forward().z}.normalized();
        if (forward.sqrMagnitude() < 0.5f) forward = Vector3::forward();
        right = Vector3::Cross(Vector3::up(), forward);
    }
    Vector3 move = forward * in.y + right * in.x;
    // A centred stick gives no direction to face, so the last rotation stays.
    if (move.sqrMagnitude() > 1e-6f) {
        Quaternion want = Quaternion::LookRotation(move.normalized());
        transform().SetRotation(Quaternion::RotateTowards(transform().rotation(), want, turnSpeed * dt));
    }
    // Gravity while airborne; a small push down keeps the controller on the ground.
    if (controller_->isGrounded() && verticalSpeed_ < 0)
        verticalSpeed_ = -1.0f;
    else
        verticalSpeed_ += Physics::gravity.y * dt;
    controller_->Move(move * (moveSpeed * dt) + Vector3::up() * (verticalSpeed_ * dt));
    // Landing in this very move drops the built-up fall speed, so it is not carried into the next
    // frame.
    if (controller_->isGrounded() && verticalSpeed_ < -1.0f) verticalSpeed_ = -1.0f;
}

}  // namespace qv
