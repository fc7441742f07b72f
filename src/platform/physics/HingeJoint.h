#pragma once
// Turns about axis only, optionally within limits (degrees) and driven by a motor.
#include "platform/physics/Joint.h"
#include "platform/physics/JointLimits.h"

namespace qv {

class HingeJoint : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;
    bool useMotor = false;
    JointMotor motor;

protected:
    btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                        const btTransform& frameB) override;
};

}  // namespace qv
