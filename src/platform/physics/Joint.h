#pragma once
// Base of the joints that tie this object's Rigidbody to another (or to the world when connectedBody
// is empty). The anchor and axes are in this object's frame; the connected side is fixed where it is
// when the joint is first built.
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace qv {

class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
public:
    ~Joint() override;
    Ref<Rigidbody> connectedBody;
    Vector3 anchor;
    Vector3 axis{1, 0, 0};
    bool enableCollision = false;
    float breakForce = std::numeric_limits<float>::infinity();
    bool broken() const { return broken_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class PhysicsWorld;
    // frameA: the joint frame in body A's centre-of-mass frame, its X along axis; likewise frameB.
    virtual btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                const btTransform& frameB) = 0;
    // The second axis of the joint frame (perpendicular to axis), in this object's frame.
    virtual Vector3 secondaryAxis() const { return {0, 1, 0}; }

private:
    PhysicsWorld* world_ = nullptr;
    btTypedConstraint* constraint_ = nullptr;  // owned by the world
    Rigidbody* builtA_ = nullptr;
    Rigidbody* builtB_ = nullptr;
    bool broken_ = false;
};

}  // namespace qv
