/*
 * Derives one desired position from the target and either eases toward it in LateUpdate or takes
 * it whole in Snap. Both do nothing while the target is empty, which is why DesiredPosition can
 * use it unchecked.
 */
#include "ride/ThirdPersonCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace qv {

Vector3 ThirdPersonCamera::DesiredPosition() const {
    Transform* t = target.get();
    if (!followHeading) return t->position() + worldOffset;
    Vector3 back = Vector3{t->forward().x, 0.0f, t->forward().z}.normalized();
    // A heading has squared length 1, so under 0.5 means the target faces straight up or down.
    if (back.sqrMagnitude() < 0.5f) back = Vector3::forward();
    return t->position() - back * distance + Vector3::up() * height;
}

void ThirdPersonCamera::Snap() {
    Transform* t = target.get();
    if (!t) return;
    transform().SetPosition(DesiredPosition());
    transform().LookAt(t->position() + Vector3::up() * lookHeight);
}

void ThirdPersonCamera::LateUpdate() {
    Transform* t = target.get();
    if (!t) return;
    float dt = Time::deltaTime;
    // Frame-rate independent smoothing: the same fraction of the gap closes per second.
    float kp = 1.0f - std::exp(-positionSmoothing * dt);
    // At 10 per second and a 1/60 s frame this is about 0.15; it never exceeds 1 for a positive
    // rate, so the camera does not overshoot.
    float kr = 1.0f - std::exp(-rotationSmoothing * dt);
    Vector3 pos = Vector3::LerpUnclamped(transform().position(), DesiredPosition(), kp);
    transform().SetPosition(pos);
    Vector3 look = t->position() + Vector3::up() * lookHeight - pos;
    if (look.sqrMagnitude() > 1e-6f)
        transform().SetRotation(
            Quaternion::Slerp(transform().rotation(), Quaternion::LookRotation(look), kr));
}

}  // namespace qv
