#pragma once
// An upright capsule moved by Move(motion): it slides along what it hits, climbs steps up to
// stepOffset, and walks slopes up to slopeLimit degrees. It has no gravity of its own (the mover adds
// it). Components on its object implementing ControllerColliderHitHandler hear of every hit during
// Move; as a collider it also reports collision enter/exit to both sides after each physics step.
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionFlags.h"
#include "platform/physics/ControllerColliderHit.h"

namespace qv {

class CharacterController : public Collider {
public:
    Vector3 center{0, 1, 0};
    float height = 2.0f;
    float radius = 0.5f;
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;

    CollisionFlags Move(Vector3 motion);
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // Speed of the last Move over the frame's delta time.
    Vector3 velocity() const { return velocity_; }

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
    void AppendSignature(std::vector<float>& out) const override;
    Vector3 shapeCenter() const override { return center; }
    bool isCharacter() const override { return true; }

private:
    struct SweepResult;
    bool Sweep(Vector3 from, Vector3 to, SweepResult& out) const;
    // What a component on this object hears about a contact found by a sweep.
    ControllerColliderHit HitOf(const SweepResult& r, Vector3 moveDirection, float moveLength);
    Vector3 Slide(Vector3 position, Vector3 motion, bool horizontal, CollisionFlags& flags,
                  std::vector<ControllerColliderHit>& hits);
    Vector3 Depenetrate(Vector3 position) const;

    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_;
};

}  // namespace qv
