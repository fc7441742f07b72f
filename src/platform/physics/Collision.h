#pragma once
// What a collision callback receives: the other collider and where the two touch.
#include <vector>

#include "platform/core/Math.h"

namespace qv {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;            // world position of the contact
    Vector3 normal;           // points from the other collider towards this one
    float separation = 0.0f;  // negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // its object
    Transform* transform = nullptr;    // its transform
    Rigidbody* rigidbody = nullptr;    // its body, or null for a static collider
    // Velocity of the other side relative to this one, taken before the step that made the contact.
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;  // empty on exit
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(i); }
};

}  // namespace qv
