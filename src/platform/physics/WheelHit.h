#pragma once
// Where a wheel touches the ground.
#include "platform/core/Math.h"

namespace qv {

class Collider;

struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0.0f;         // suspension force, N
    float forwardSlip = 0.0f;   // m/s along forwardDir that the tyre did not follow
    float sidewaysSlip = 0.0f;  // m/s sideways
    Collider* collider = nullptr;
};

}  // namespace qv
