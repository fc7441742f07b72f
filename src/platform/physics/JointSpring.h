#pragma once
// A spring with damping: suspensions and joint springs.
namespace qv {

struct JointSpring {
    float spring = 0.0f;          // N/m (or N·m/rad for joints)
    float damper = 0.0f;          // N·s/m
    float targetPosition = 0.0f;  // suspension: rest point, 0 = fully compressed, 1 = fully extended
};

}  // namespace qv
