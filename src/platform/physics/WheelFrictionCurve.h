#pragma once
// Grip of a wheel along one direction: the largest friction force is stiffness × the suspension load.
namespace qv {

struct WheelFrictionCurve {
    float stiffness = 1.0f;
};

}  // namespace qv
