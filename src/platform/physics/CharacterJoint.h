#pragma once
// A ball joint with a cone: twist about axis between lowTwistLimit and highTwistLimit, swing about
// swingAxis up to swing1Limit and about the third axis up to swing2Limit (degrees). The ragdoll joint.
#include "platform/physics/Joint.h"
#include "platform/physics/JointLimits.h"

namespace qv {

class CharacterJoint : public Joint {
public:
    Vector3 swingAxis{0, 1, 0};
    SoftJointLimit lowTwistLimit{-20.0f};
    SoftJointLimit highTwistLimit{70.0f};
    SoftJointLimit swing1Limit{40.0f};
    SoftJointLimit swing2Limit{40.0f};

protected:
    btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                        const btTransform& frameB) override;
    Vector3 secondaryAxis() const override { return swingAxis; }
};

}  // namespace qv
