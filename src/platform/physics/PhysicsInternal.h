#pragma once
// Bullet objects behind the physics components. Internal to the physics layer: game code never
// includes this header.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/ForceMode.h"

namespace qv {

class Collider;
class Rigidbody;

namespace physics_detail {

inline btVector3 ToBt(Vector3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}

// What a Bullet collision object stands for; its user pointer points at one of these.
enum class ObjectKind { StaticSolid, StaticTrigger, Body, AttachedTrigger, Character };
struct ObjectInfo {
    ObjectKind kind = ObjectKind::StaticSolid;
    Collider* collider = nullptr;  // standalone objects
    Rigidbody* body = nullptr;     // Body, and the owner of an AttachedTrigger
    bool solid = true;             // a body without solid colliders touches nothing
    bool retired = false;          // removed, waiting for the end of contact reports
};

// A collider that is not part of a body's compound: static, trigger, or character capsule.
struct StandaloneObject {
    ObjectInfo info;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> shape;
};

struct ColliderState {
    bool built = false;
    bool builtTrigger = false;
    Rigidbody* owner = nullptr;  // body whose compound or trigger set holds this collider
    std::vector<float> signature;
    std::unique_ptr<StandaloneObject> standalone;  // or a standalone object
    Vector3 relPos;                                // pose relative to the owner body's transform
    Quaternion relRot;
    Vector3 worldPos;  // last pose given to a standalone object
    Quaternion worldRot;
    int childIndex = -1;
};

struct PendingForce {
    Vector3 value;
    Vector3 position;
    bool atPosition = false;
    bool torque = false;
    ForceMode mode = ForceMode::Force;
};

struct BodyState {
    ObjectInfo info;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;  // stands in while the body has no solid collider
    std::vector<Collider*> children;          // compound child index -> collider
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    bool compoundDirty = true;
    bool hasSolid = false;
    Vector3 com;  // centre of mass in the body's local frame
    Vector3 writtenLocalPos;
    Quaternion writtenLocalRot;
    float builtMass = -1, builtDrag = -1, builtAngularDrag = -1, builtDt = -1;
    int builtConstraints = -1;
    int builtKinematic = -1, builtGravity = -1;
    Vector3 builtGravityVector;
    Vector3 force, torque;              // continuous forces for the next step
    std::vector<PendingForce> pending;  // forces given before the body existed
    bool hasPendingVelocity = false, hasPendingAngularVelocity = false;
    Vector3 pendingVelocity, pendingAngularVelocity;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    Vector3 previousVelocity;  // before the last step, for contact reports
    int groundedWheels = 0;
    int depth = 0;
};

}  // namespace physics_detail
}  // namespace qv
