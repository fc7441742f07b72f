#include "ride/RotateObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace qv {
namespace {
float& AxisOf(Vector3& v, RotationAxis a) {
    return a == RotationAxis::X ? v.x : a == RotationAxis::Y ? v.y : v.z;
}
Vector3 Unit(RotationAxis a) {
    return a == RotationAxis::X   ? Vector3{1, 0, 0}
           : a == RotationAxis::Y ? Vector3{0, 1, 0}
                                  : Vector3{0, 0, 1};
}
}  // namespace

void RotateObject::Start() {
    if (r_type != Typee::Pendulum) return;
    Vector3 e = transform().localEulerAngles();
    float a = AxisOf(e, axis);
    // The swing runs on its own angle rather than on the read-back Euler angle (which lies in 0..360), so a
    // swing through 0 goes the short way instead of turning round the long way.
    Transform* t = &transform();
    RotationAxis ax = axis;
    auto set = [t, e, ax](float angle) mutable {
        Vector3 v = e;
        AxisOf(v, ax) = angle;
        t->SetLocalEulerAngles(v);
    };
    set(a - pendulum_dist);
    swing_ = Tweens::Float(gameObject(), a - pendulum_dist, a + pendulum_dist, pendumum_time, set);
    swing_->SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

void RotateObject::Update() {
    if (r_type == Typee::Rotation && speed != 0) transform().Rotate(Unit(axis) * speed);
}

}  // namespace qv
