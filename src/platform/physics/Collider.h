#pragma once
// Base of the shapes that take part in physics. A collider on an object with a Rigidbody (or below
// one) moves with that body and becomes part of its compound shape; without one it is static. Fields
// may be changed at any time: the world rebuilds what changed before the next step, so a trigger that
// turns solid (isTrigger = false) collides from that step on, and the other way round.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicMaterial.h"

class btCollisionShape;

namespace qv {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderState;
}

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    PhysicMaterial material;

    // The body this collider moves with (on its object or the nearest parent), or null when static.
    Rigidbody* attachedRigidbody() const;
    // The root object of the collider's hierarchy.
    GameObject& root() const;
    // World-space centre of the shape.
    Vector3 worldCenter() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class PhysicsWorld;
    // The shape in the collider's own frame, scaled by the object's world scale; offset by center().
    virtual std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const = 0;
    // Every parameter of the shape; a change makes the world rebuild it.
    virtual void AppendSignature(std::vector<float>& out) const = 0;
    virtual Vector3 shapeCenter() const { return {}; }
    // A character capsule is its own kinematic object, never part of a body.
    virtual bool isCharacter() const { return false; }

    PhysicsWorld* world() const { return world_; }

private:
    PhysicsWorld* world_ = nullptr;
    unsigned long long id_ = 0;  // registration order in the world: fixes the order of contact reports
    std::unique_ptr<physics_detail::ColliderState> state_;
};

}  // namespace qv
