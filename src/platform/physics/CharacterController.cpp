/*
 * Moves an upright capsule by sweeping it through Bullet's world instead of letting the solver
 * push it. Move first takes the start position out of deep overlap, then splits the motion into a
 * horizontal and a vertical part and runs them through Slide, which repeats Sweep and bends the
 * rest of the motion along what it hits. A first try with a step up may be thrown away and
 * repeated flat, so hits are only collected on the way. The transform, grounded state, flags and
 * velocity are written after the final try, and the hit handlers are called last.
 */
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/ControllerColliderHitHandler.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace qv {
using namespace physics_detail;

struct CharacterController::SweepResult {
    // Share of the sweep covered before the hit, from 0 to 1.
    float fraction = 1.0f;
    Vector3 normal;
    Vector3 point;
    Collider* collider = nullptr;
};

// Needs a non-null collider in the result, which the callers check first.
ControllerColliderHit CharacterController::HitOf(const SweepResult& r, Vector3 moveDirection,
                                                 float moveLength) {
    ControllerColliderHit h;
    h.controller = this;
    h.collider = r.collider;
    h.gameObject = &r.collider->gameObject();
    h.rigidbody = r.collider->attachedRigidbody();
    // With a body, the transform is the body's while gameObject stays the collider's own, so the
    // two differ for a collider on a child object.
    h.transform = h.rigidbody ? &h.rigidbody->transform() : &r.collider->transform();
    h.point = r.point;
    h.normal = r.normal;
    h.moveDirection = moveDirection;
    h.moveLength = moveLength;
    return h;
}

namespace {
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    btVector3 direction;
    // Passed to PhysicsWorld::ColliderOf together with the hit object; for a compound shape Bullet
    // reports the child's number in the triangle field.
    int childIndex = -1;
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* me)
        : ClosestConvexResultCallback(from, to), self(me), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == self || !o->hasContactResponse()) return false;
        auto* info = static_cast<ObjectInfo*>(o->getUserPointer());
        if (!info || info->retired || !info->solid) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces the motion runs along or away from do not stop it (a wall does not stop a fall).
        if (n.dot(direction) > -1e-3f) return m_closestHitFraction;
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    float skin;
    btVector3 push{0, 0, 0};
    PenetrationCallback(const btCollisionObject* me, float s) : self(me), skin(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == self || !o->hasContactResponse()) return false;
        auto* info = static_cast<ObjectInfo*>(o->getUserPointer());
        return info && !info->retired && info->solid;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // The capsule object is inflated by the skin; only deeper overlap is a real penetration.
        float depth = -(cp.getDistance() + skin);
        // With a skin of 0.02, a distance of -0.05 gives a depth of 0.03, while -0.01 lies within
        // the skin and is ignored.
        if (depth <= 0) return 0;
        btVector3 n = cp.m_normalWorldOnB;  // from b towards a
        // Bullet may pass the capsule as either object; the flip makes the push point out of the
        // obstacle in both cases.
        if (b->getCollisionObject() == self) n = -n;
        push += n * depth;
        return 0;
    }
};
}  // namespace

std::unique_ptr<btCollisionShape> CharacterController::CreateShape(Vector3) const {
    float r = std::max(0.01f, radius);
    // The height includes both caps, so the cylinder is what remains between them. Radius 0.5,
    // height 2 and skin 0.02 give a radius of 0.52 and a cylinder of 1, 2.04 in all. Sweep uses
    // the bare radius instead, which leaves the skin as a gap to obstacles.
    return std::make_unique<btCapsuleShape>(r + skinWidth, std::max(0.0f, height - 2 * r));
}

void CharacterController::AppendSignature(std::vector<float>& out) const {
    // slopeLimit and stepOffset are left out because Move reads them afresh and they do not change
    // the shape.
    out.insert(out.end(), {radius, height, skinWidth, center.x, center.y, center.z});
}

bool CharacterController::Sweep(Vector3 from, Vector3 to, SweepResult& out) const {
    // A sweep of almost no length has no direction to normalize for the callback, so it counts as
    // hitting nothing.
    if ((to - from).sqrMagnitude() < 1e-12f || !world()) return false;
    float r = std::max(0.01f, radius);
    btCapsuleShape shape(r, std::max(0.0f, height - 2 * r));
    btTransform f(btQuaternion::getIdentity(), ToBt(from)), t(btQuaternion::getIdentity(), ToBt(to));
    SweepCallback cb(f.getOrigin(), t.getOrigin(), world()->ObjectOf(*this));
    world()->bullet().convexSweepTest(&shape, f, t, cb, 0.0f);
    if (!cb.hasHit()) return false;
    out.fraction = cb.m_closestHitFraction;
    out.normal = FromBt(cb.m_hitNormalWorld).normalized();
    out.point = FromBt(cb.m_hitPointWorld);
    out.collider = PhysicsWorld::ColliderOf(cb.m_hitCollisionObject, cb.childIndex);
    return true;
}

// Tests the inflated capsule at the position, adds the summed push and tests again, at most four
// times, since leaving one obstacle can push it into another. Without a collision object the
// position comes back unchanged.
Vector3 CharacterController::Depenetrate(Vector3 position) const {
    const btCollisionObject* me = world() ? world()->ObjectOf(*this) : nullptr;
    if (!me) return position;
    auto* obj = const_cast<btCollisionObject*>(me);
    for (int i = 0; i < 4; ++i) {
        obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
        PenetrationCallback cb(me, skinWidth);
        world()->bullet().contactTest(obj, cb);
        if (cb.push.length2() < 1e-10f) break;
        position += FromBt(cb.push);
    }
    return position;
}

// Covers the motion in at most four sweeps, stopping short of each hit and spending the rest along
// the surface. Flags and hits are added to what the caller passes in; motion left after the fourth
// hit is dropped.
Vector3 CharacterController::Slide(Vector3 p, Vector3 motion, bool horizontal, CollisionFlags& flags,
                                   std::vector<ControllerColliderHit>& hits) {
    const Vector3 up = Vector3::up();
    float cosSlope = std::cos(slopeLimit * Mathf::Deg2Rad);
    Vector3 remaining = motion;
    for (int i = 0; i < 4 && remaining.sqrMagnitude() > 1e-10f; ++i) {
        SweepResult r;
        if (!Sweep(p, p + remaining, r)) {
            p += remaining;
            break;
        }
        float len = remaining.magnitude();
        Vector3 dir = remaining / len;
        // Stops one skin width before the contact: length 1 hit at fraction 0.5 with skin 0.02
        // moves 0.48. The maximum keeps a nearer hit from moving the capsule backwards.
        float moved = std::max(0.0f, len * r.fraction - skinWidth);
        p += dir * moved;
        float ny = Vector3::Dot(r.normal, up);
        // At a slope limit of 45 degrees an upward part of about 0.71 or more is ground, -0.5 or
        // less is a ceiling, and the range between is a side.
        if (ny >= cosSlope)
            flags = flags | CollisionFlags::Below;
        else if (ny <= -0.5f)
            flags = flags | CollisionFlags::Above;
        else
            flags = flags | CollisionFlags::Sides;
        if (r.collider) hits.push_back(HitOf(r, dir, len));
        Vector3 n = r.normal;
        if (horizontal) {
            // The walk never lifts the character: slopes and steps are climbed by the step up and
            // down around it, walls and edges only turn the motion aside.
            n = Vector3{n.x, 0.0f, n.z}.normalized();
            // A floor or ceiling normal has no horizontal direction left to slide along, so the
            // walk ends here.
            if (n.sqrMagnitude() < 0.5f) break;
        }
        Vector3 left = dir * (len - moved);
        // Removes the part of the motion going into the surface: (0.3, 0, 0.4) against normal (-1,
        // 0, 0) leaves (0, 0, 0.4).
        remaining = left - n * Vector3::Dot(left, n);
    }
    return p;
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    Transform& t = transform();
    Vector3 start = t.position();
    if (!world()) {
        t.SetPosition(start + motion);
        flags_ = CollisionFlags::None;
        return flags_;
    }
    world()->Prepare();
    const Vector3 up = Vector3::up();
    float cosSlope = std::cos(slopeLimit * Mathf::Deg2Rad);
    // The center is added without rotation or scale, and is subtracted the same way when the
    // transform is set.
    Vector3 origin = Depenetrate(start + center);
    float vertical = Vector3::Dot(motion, up);
    Vector3 horizontal = motion - up * vertical;

    // One try of the move; with stepUp the capsule first rises by stepOffset so that low obstacles
    // pass below it, then comes down again. Returns false when it came down on something too steep.
    CollisionFlags flags = CollisionFlags::None;
    std::vector<ControllerColliderHit> hits;
    Vector3 p;
    // Resets the shared flags, hits and position first, so a rejected try leaves no trace in the
    // next one.
    auto attempt = [&](bool stepUp) {
        flags = CollisionFlags::None;
        hits.clear();
        p = origin;
        float climbed = 0.0f;
        if (stepUp) {
            SweepResult r;
            // A low ceiling cuts the climb: an offset of 0.3 hit at half way with skin 0.02 rises
            // only 0.13.
            climbed = Sweep(p, p + up * stepOffset, r) ? std::max(0.0f, stepOffset * r.fraction - skinWidth)
                                                       : stepOffset;
            p += up * climbed;
        }
        p = Slide(p, horizontal, true, flags, hits);
        if (vertical > 0) p = Slide(p, up * vertical, false, flags, hits);
        // The climb is given back on top of the downward motion: climbing 0.3 and moving down 0.1
        // makes a fall of 0.4.
        float fall = climbed + std::max(0.0f, -vertical);
        // Only a character already grounded and not moving up is pulled down, or a jump would be
        // cut off at its start.
        bool snap = grounded_ && vertical <= 0 && stepOffset > 0;  // follow small steps and slopes down
        float reach = fall + (snap ? stepOffset : 0.0f);
        if (reach <= 0) return true;
        SweepResult r;
        if (!Sweep(p, p - up * reach, r)) {
            // With no ground within reach only the real fall is applied, not the extra snap
            // distance, so walking off a ledge starts an ordinary fall.
            p -= up * fall;
            return true;
        }
        float dist = std::max(0.0f, reach * r.fraction - skinWidth);
        float ny = Vector3::Dot(r.normal, up);
        bool walkable = ny >= cosSlope;
        if (walkable) {
            // This may exceed the fall, which is how the capsule stays on a descending slope.
            p -= up * dist;
            flags = flags | CollisionFlags::Below;
        } else {
            if (climbed > 0) return false;
            // Too steep to stand on: slide down along it.
            float d = std::min(dist, fall);
            p -= up * d;
            flags = flags | CollisionFlags::Sides;
            Vector3 left = -up * (fall - d);
            // Turns the unspent fall into motion along the slope: 0.2 down on normal (0.87, 0.5,
            // 0) becomes about (0.09, -0.15, 0).
            left = left - r.normal * Vector3::Dot(left, r.normal);
            p = Slide(p, left, false, flags, hits);
        }
        if (r.collider) hits.push_back(HitOf(r, -up, reach));
        return true;
    };
    bool canStep = horizontal.sqrMagnitude() > 1e-10f && stepOffset > 0;
    // The flat try has no climb to reject, so it always succeeds and its result needs no check.
    if (!canStep || !attempt(true)) attempt(false);
    t.SetPosition(p - center);
    grounded_ = HasFlag(flags, CollisionFlags::Below);
    flags_ = flags;
    // Measured from the distance really covered, including any push out of overlap, not from the
    // motion asked for.
    velocity_ = Time::deltaTime > 0 ? (t.position() - start) / Time::deltaTime : Vector3{};
    if (const btCollisionObject* me = world()->ObjectOf(*this))
        const_cast<btCollisionObject*>(me)->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), ToBt(p)));

    // Tell the components of this object about every hit.
    if (!hits.empty()) {
        // Handlers are gathered before the first call, so a callback may change the component
        // list; the tokens skip handlers that died in an earlier callback.
        std::vector<std::pair<ControllerColliderHitHandler*, std::shared_ptr<LifeToken>>> handlers;
        for (auto& c : gameObject().components())
            if (auto* h = dynamic_cast<ControllerColliderHitHandler*>(c.get()); h && c->enabled())
                handlers.emplace_back(h, c->lifeToken());
        for (auto& hit : hits)
            for (auto& [h, token] : handlers)
                if (token->alive && hit.collider->alive()) h->OnControllerColliderHit(hit);
    }
    return flags;
}

}  // namespace qv
