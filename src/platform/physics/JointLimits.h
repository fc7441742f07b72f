#pragma once
// Angle and distance limits of joints, in degrees (angles) or metres (distances).
namespace qv {

struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
};

struct SoftJointLimit {
    float limit = 0.0f;
};

struct JointMotor {
    float targetVelocity = 0.0f;  // degrees per second
    float force = 0.0f;           // N·m
};

}  // namespace qv
