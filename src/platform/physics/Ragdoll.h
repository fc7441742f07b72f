#pragma once
// The root of a jointed figure of rigid bodies. Spawn places a ragdoll prefab where a rider sat and
// starts every part moving as the vehicle did, so it flies on and tumbles.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace qv {

class Rigidbody;

class Ragdoll : public Component {
public:
    // Instantiates the prefab at the pose and gives each part the velocity of a rigid motion with
    // linear velocity `velocity` and angular velocity `angularVelocity` (rad/s) about `position`.
    static GameObject& Spawn(const Prefab& prefab, Vector3 position, Quaternion rotation, Vector3 velocity,
                             Vector3 angularVelocity = {});
    static GameObject& Spawn(const Prefab& prefab, const Transform& at, Vector3 velocity,
                             Vector3 angularVelocity = {});

    std::vector<Rigidbody*> bodies() const;
    void SetVelocity(Vector3 velocity, Vector3 angularVelocity, Vector3 about);
    // True when every part is asleep or slower than the given speeds.
    bool IsSettled(float maxSpeed = 0.2f, float maxAngularSpeed = 0.5f) const;
    // Highest linear speed of any part.
    float MaxSpeed() const;
};

}  // namespace qv
