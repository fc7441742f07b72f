// The joints: registration and the Bullet constraint each one stands for.
#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace qv {

// The world keeps raw pointers to its joints, so a joint that dies while registered has to take
// itself out. Remove clears world_, so one that was already disabled skips this.
Joint::~Joint() {
    if (world_) world_->Remove(this);
}

void Joint::OnEnable() {
    // Makes sure some system steps the worlds before the joint registers. No constraint is made
    // here: the world calls CreateConstraint later, once the bodies it needs are built.
    PhysicsSystem::Ensure(Engine::current());
    PhysicsWorld::Of(gameObject().scene()).Add(this);
}

void Joint::OnDisable() {
    if (world_) world_->Remove(this);
}

namespace {
float Rad(float degrees) {
    return degrees * Mathf::Deg2Rad;
}

// Bullet's hinge turns about the frames' Z axis; ours about X.
btTransform XToZ(const btTransform& f) {
    const btMatrix3x3& b = f.getBasis();
    btVector3 x = b.getColumn(0), y = b.getColumn(1), z = b.getColumn(2);
    // The matrix is filled row by row, so its columns become Y, Z, X. This cyclic shift puts the
    // old X where Bullet reads Z and keeps the basis right-handed; swapping only X and Z would
    // mirror it.
    btMatrix3x3 m(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z());
    return btTransform(m, f.getOrigin());
}
}  // namespace

btTypedConstraint* HingeJoint::CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                const btTransform& frameB) {
    auto* h = new btHingeConstraint(a, b, XToZ(frameA), XToZ(frameB));
    if (useLimits) h->setLimit(Rad(limits.min), Rad(limits.max));
    if (useMotor) h->enableAngularMotor(true, Rad(motor.targetVelocity), motor.force * 0.02f);
    return h;
}

btTypedConstraint* CharacterJoint::CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                    const btTransform& frameB) {
    // Bullet's twist range is symmetric: turn the first frame to the middle of the range.
    float low = std::min(lowTwistLimit.limit, highTwistLimit.limit);
    float high = std::max(lowTwistLimit.limit, highTwistLimit.limit);
    // With limits of -20 and 70 the middle is 25: frame A turns 25 degrees about X, and the twist
    // span passed below is half the width, 45 degrees to each side.
    float mid = (low + high) * 0.5f;
    btTransform fa = frameA * btTransform(btQuaternion(btVector3(1, 0, 0), Rad(mid)));
    auto* c = new btConeTwistConstraint(a, b, fa, frameB);
    // Bullet takes half-angles in radians. Each is kept at one degree or more, so a zero limit
    // still leaves a narrow range.
    c->setLimit(Rad(std::max(1.0f, swing2Limit.limit)), Rad(std::max(1.0f, swing1Limit.limit)),
                Rad(std::max(1.0f, (high - low) * 0.5f)), 0.9f, 0.3f, 1.0f);
    c->setDamping(0.05f);
    return c;
}

btTypedConstraint* ConfigurableJoint::CreateConstraint(btRigidBody& a, btRigidBody& b,
                                                       const btTransform& frameA, const btTransform& frameB) {
    auto* c = new btGeneric6DofSpring2Constraint(a, b, frameA, frameB, RO_XYZ);
    // Turns one axis's motion setting into the pair of limits Bullet reads: 0 and 0 hold the axis
    // in place, lo and hi bound it.
    auto range = [](ConfigurableJointMotion m, float lo, float hi, float& outLo, float& outHi) {
        switch (m) {
            case ConfigurableJointMotion::Locked:
                outLo = outHi = 0;
                break;
            case ConfigurableJointMotion::Limited:
                outLo = lo, outHi = hi;
                break;
            case ConfigurableJointMotion::Free:
                outLo = 1, outHi = -1;
                break;  // lower above upper: free
        }
    };
    float l = std::fabs(linearLimit.limit);
    btVector3 linLo, linHi, angLo, angHi;
    float lo = 0, hi = 0;
    ConfigurableJointMotion lin[3] = {xMotion, yMotion, zMotion};
    for (int i = 0; i < 3; ++i) {
        range(lin[i], -l, l, lo, hi);
        linLo[i] = lo;
        linHi[i] = hi;
    }
    // X has separate low and high limits. Y and Z below are symmetric, so a limit of 30 or of -30
    // gives the same range, -30 to 30 degrees.
    range(angularXMotion, Rad(lowAngularXLimit.limit), Rad(highAngularXLimit.limit), lo, hi);
    angLo[0] = lo, angHi[0] = hi;
    range(angularYMotion, -Rad(std::fabs(angularYLimit.limit)), Rad(std::fabs(angularYLimit.limit)), lo, hi);
    angLo[1] = lo, angHi[1] = hi;
    range(angularZMotion, -Rad(std::fabs(angularZLimit.limit)), Rad(std::fabs(angularZLimit.limit)), lo, hi);
    angLo[2] = lo, angHi[2] = hi;
    c->setLinearLowerLimit(linLo);
    c->setLinearUpperLimit(linHi);
    c->setAngularLowerLimit(angLo);
    c->setAngularUpperLimit(angHi);
    return c;
}

}  // namespace qv
