#pragma once
// Each of the six degrees of freedom locked, limited or free. Linear limits are ± linearLimit along
// the joint axes; angular X goes from lowAngularXLimit to highAngularXLimit, Y and Z ± their limits.
#include "platform/physics/Joint.h"
#include "platform/physics/JointLimits.h"

namespace qv {

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

class ConfigurableJoint : public Joint {
public:
    Vector3 secondary{0, 1, 0};
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit linearLimit;
    SoftJointLimit lowAngularXLimit;
    SoftJointLimit highAngularXLimit;
    SoftJointLimit angularYLimit;
    SoftJointLimit angularZLimit;

protected:
    btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                        const btTransform& frameB) override;
    Vector3 secondaryAxis() const override { return secondary; }
};

}  // namespace qv
