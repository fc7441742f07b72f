/*
 * Starts a jointed figure moving as one rigid object and later tells whether it has come to rest.
 * Spawn passes its velocities to SetVelocity, and the queries read the bodies back. No list is
 * kept: the child bodies are looked up again on each call.
 */
#include "platform/physics/Ragdoll.h"

#include <algorithm>

#include "platform/physics/Rigidbody.h"

namespace qv {

GameObject& Ragdoll::Spawn(const Prefab& prefab, Vector3 position, Quaternion rotation, Vector3 velocity,
                           Vector3 angularVelocity) {
    GameObject& go = Instantiate(prefab, position, rotation);
    Ragdoll* r = go.GetComponent<Ragdoll>();
    if (!r) r = &go.AddComponent<Ragdoll>();
    r->SetVelocity(velocity, angularVelocity, position);
    return go;
}

GameObject& Ragdoll::Spawn(const Prefab& prefab, const Transform& at, Vector3 velocity,
                           Vector3 angularVelocity) {
    return Spawn(prefab, at.position(), at.rotation(), velocity, angularVelocity);
}

std::vector<Rigidbody*> Ragdoll::bodies() const {
    return gameObject().GetComponentsInChildren<Rigidbody>();
}

// A part's own speed is velocity + angularVelocity × r. Turning at (0, 2, 0), a part at r = (1, 0,
// 0) gains (0, 0, -2).
void Ragdoll::SetVelocity(Vector3 velocity, Vector3 angularVelocity, Vector3 about) {
    for (Rigidbody* b : bodies()) {
        Vector3 r = b->transform().position() - about;
        b->SetVelocity(velocity + Vector3::Cross(angularVelocity, r));
        b->SetAngularVelocity(angularVelocity);
    }
}

// One fast part is enough for false; a figure without bodies counts as settled.
bool Ragdoll::IsSettled(float maxSpeed, float maxAngularSpeed) const {
    for (Rigidbody* b : bodies()) {
        if (b->IsSleeping()) continue;
        if (b->velocity().magnitude() > maxSpeed || b->angularVelocity().magnitude() > maxAngularSpeed)
            return false;
    }
    return true;
}

float Ragdoll::MaxSpeed() const {
    float m = 0;
    for (Rigidbody* b : bodies()) m = std::max(m, b->velocity().magnitude());
    return m;
}

}  // namespace qv
