/*
 * Keeps one scene's Bullet world in step with its components. Registering only lists a component;
 * Prepare builds bodies, colliders, compounds and joints in that order and copies moved transforms
 * in. Step prepares, applies settings, forces and wheels, runs one Bullet step, writes poses back
 * and turns contacts into enter and exit events. Handlers may remove components during delivery,
 * so Bullet objects are retired first and freed by FlushRetired once neither stepping_ nor
 * delivering_ is set. The pairs_ map remembers which colliders were touching, so that only changes
 * are reported.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace qv {
using namespace physics_detail;

namespace {
// Contact points further apart than this do not count as touching.
constexpr float kContactDistance = 0.01f;

bool SamePose(Vector3 a, Quaternion qa, Vector3 b, Quaternion qb) {
    return a == b && qa == qb;
}

// Pose of a collider relative to the transform of the body it belongs to, from local transforms only,
// so it does not drift while the body moves.
void RelativePose(const Transform& collider, const Transform& body, Vector3& pos, Quaternion& rot) {
    // Starts in the collider's own frame and climbs one parent at a time, applying scale, then
    // rotation, then offset. A collider on the body's own object never enters the loop and gets
    // the identity pose.
    pos = {};
    rot = Quaternion::identity();
    for (const Transform* t = &collider; t && t != &body; t = t->parent()) {
        pos = t->localRotation() * Vector3::Scale(t->localScale(), pos) + t->localPosition();
        rot = t->localRotation() * rot;
        // The body's own scale is applied last because a Bullet body carries position and rotation
        // only. A child at (1, 0, 0) under a body scaled by 2 ends at (2, 0, 0).
        if (t->parent() == &body) pos = Vector3::Scale(body.lossyScale(), pos);
    }
}

// Bullet's damping multiplies velocity by (1 - d)^dt; the engine's drag shrinks it by drag × dt.
float DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0.0f;
    // Solves (1 - d)^dt = 1 - drag * dt for d. With drag 1 and dt 0.02, keep is 0.98 and 0.98^50
    // is about 0.364, so d is about 0.636; Bullet then keeps 0.98 of the speed in that step.
    float keep = 1.0f - drag * dt;
    // Drag strong enough to use up the speed within one step, such as 50 at dt 0.02, becomes full
    // damping.
    if (keep <= 0) return 1.0f;
    return Mathf::Clamp01(1.0f - std::pow(keep, 1.0f / dt));
}

bool ObjectBeingRemoved(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (t->gameObject().destroyPending()) return true;
    return !go.activeInHierarchy();
}
}  // namespace

// Broadphase rules: which kinds of object may touch (the usual engine's rules for static, moving,
// kinematic and trigger colliders), and never two parts of the same body.
class PhysicsWorld::OverlapFilter : public btOverlapFilterCallback {
public:
    enum Class { S, ST, D, K, AT, C };
    static Class ClassOf(const btCollisionObject* o, const ObjectInfo& i) {
        switch (i.kind) {
            case ObjectKind::StaticSolid:
                return S;
            case ObjectKind::StaticTrigger:
                return ST;
            case ObjectKind::AttachedTrigger:
                return AT;
            case ObjectKind::Character:
                return C;
            case ObjectKind::Body:
                return o->isKinematicObject() ? K : D;
        }
        return S;
    }
    // Replaces Bullet's group and mask test, which is why objects are added to the world with all
    // bits set.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        auto* i0 = static_cast<ObjectInfo*>(o0->getUserPointer());
        auto* i1 = static_cast<ObjectInfo*>(o1->getUserPointer());
        if (!i0 || !i1) return true;
        if (i0->retired || i1->retired || !i0->solid || !i1->solid) return false;
        // Keeps a body's compound and its attached triggers apart. The null check matters: a
        // static object and a character both have no body and must not count as parts of the same
        // one.
        if (i0->body && i0->body == i1->body) return false;
        Class a = ClassOf(o0, *i0), b = ClassOf(o1, *i1);
        bool sa = a == S || a == ST, sb = b == S || b == ST;
        if (sa && sb) return false;
        if ((a == S && b == K) || (a == K && b == S)) return false;
        if (a == K && b == K) return false;
        return true;
    }
};

struct PhysicsWorld::BulletParts {
    // Members are built top to bottom and destroyed in reverse. The world takes the addresses of
    // the other four, so it has to stay last.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

// Bullet objects taken out while contacts were being reported; released right after.
struct PhysicsWorld::Retired {
    std::unique_ptr<StandaloneObject> standalone;
    std::unique_ptr<BodyState> body;
    btTypedConstraint* constraint = nullptr;
};

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(&scene), filter_(std::make_unique<OverlapFilter>()), parts_(std::make_unique<BulletParts>()) {
    world_ = &parts_->world;
    gravity_ = Physics::gravity;
    world_->setGravity(ToBt(gravity_));
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    auto& info = world_->getSolverInfo();
    info.m_numIterations = Physics::defaultSolverIterations;
    info.m_solverMode =
        SOLVER_USE_WARMSTARTING | SOLVER_SIMD;  // no randomised order: same inputs, same result
    world_->setForceUpdateAllAabbs(true);
}

PhysicsWorld::~PhysicsWorld() {
    Clear();
    FlushRetired();
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    return scene.GetOrAddExtension<PhysicsWorld>(scene);
}

bool PhysicsWorld::SceneLive() const {
    if (!Engine::exists()) return false;
    Engine& e = Engine::current();
    return scene_ == &e.activeScene() || scene_ == &e.persistentScene();
}

// ---- registration ----------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end()) return;
    c->world_ = this;
    // Ids grow with each registration and order both pairs and events, so the order does not
    // depend on addresses. A collider that comes back gets a new id and cannot match an old pair
    // key.
    c->id_ = nextId_++;
    c->state_ = std::make_unique<ColliderState>();
    colliders_.push_back(c);
    dirty_ = true;
}

void PhysicsWorld::Remove(Collider* c) {
    RemoveCollider(c, true);
}

void PhysicsWorld::RemoveCollider(Collider* c, bool report) {
    auto it = std::find(colliders_.begin(), colliders_.end(), c);
    if (it == colliders_.end()) return;
    if (report) {
        // Handlers can run in here and change colliders_, which is why the iterator found above is
        // not used again and the erase below searches anew.
        ExitPairsOf(c);
    } else {
        std::erase_if(pairs_, [c](auto& p) { return p.second.a == c || p.second.b == c; });
        std::erase_if(pendingEvents_, [c](auto& e) { return e.a == c || e.b == c; });
    }
    DetachCollider(*c);
    colliders_.erase(std::find(colliders_.begin(), colliders_.end(), c));
    c->world_ = nullptr;
    c->state_ = std::make_unique<ColliderState>();
    dirty_ = true;
}

// Registration alone; the Bullet body appears at the next Prepare. Until then velocities and
// forces wait in the pending fields of BodyState.
void PhysicsWorld::Add(Rigidbody* b) {
    if (std::find(bodies_.begin(), bodies_.end(), b) != bodies_.end()) return;
    b->world_ = this;
    bodies_.push_back(b);
    dirty_ = true;
}

void PhysicsWorld::Remove(Rigidbody* b) {
    auto it = std::find(bodies_.begin(), bodies_.end(), b);
    if (it == bodies_.end()) return;
    // Erased first: DestroyBody can run exit handlers, which may change the list and spoil the
    // iterator.
    bodies_.erase(it);
    DestroyBody(*b);
    b->world_ = nullptr;
    dirty_ = true;
}

void PhysicsWorld::Add(WheelCollider* w) {
    if (std::find(wheels_.begin(), wheels_.end(), w) != wheels_.end()) return;
    w->world_ = this;
    wheels_.push_back(w);
}

void PhysicsWorld::Remove(WheelCollider* w) {
    std::erase(wheels_, w);
    w->world_ = nullptr;
    w->body_ = nullptr;
}

void PhysicsWorld::Add(Joint* j) {
    if (std::find(joints_.begin(), joints_.end(), j) != joints_.end()) return;
    j->world_ = this;
    joints_.push_back(j);
    dirty_ = true;
}

void PhysicsWorld::Remove(Joint* j) {
    auto it = std::find(joints_.begin(), joints_.end(), j);
    if (it == joints_.end()) return;
    joints_.erase(it);
    DestroyJoint(*j);
    j->world_ = nullptr;
}

void PhysicsWorld::Clear() {
    pairs_.clear();
    pendingEvents_.clear();
    std::vector<Collider*> cols = colliders_;
    std::vector<Rigidbody*> bods = bodies_;
    std::vector<WheelCollider*> whs = wheels_;
    std::vector<Joint*> jts = joints_;
    // After the removals the tokens tell whether a component still exists, so that a dead pointer
    // is not followed.
    std::vector<std::shared_ptr<LifeToken>> colTokens, bodTokens, wheelTokens, jointTokens;
    for (auto* c : cols) colTokens.push_back(c->lifeToken());
    for (auto* b : bods) bodTokens.push_back(b->lifeToken());
    for (auto* w : whs) wheelTokens.push_back(w->lifeToken());
    for (auto* j : jts) jointTokens.push_back(j->lifeToken());
    std::vector<std::pair<Vector3, Vector3>> motion;  // bodies that move to another world keep moving
    motion.reserve(bods.size());
    for (auto* b : bods) motion.emplace_back(b->velocity(), b->angularVelocity());
    // Joints go before the bodies they refer to. Colliders go before bodies too, so DestroyBody
    // finds none left to report and no exit event is sent.
    for (auto* j : jts) Remove(j);
    for (auto* c : cols) RemoveCollider(c, false);
    for (auto* b : bods) Remove(b);
    for (auto* w : whs) Remove(w);
    FlushRetired();
    // Components that moved to another scene (kept across loads) carry on in that scene's world.
    if (!Engine::exists()) return;
    auto rehome = [this](auto& list, auto& tokens) {
        for (size_t i = 0; i < list.size(); ++i) {
            auto* comp = list[i];
            if (!tokens[i]->alive || !comp->isActiveAndEnabled()) continue;
            Scene& s = comp->gameObject().scene();
            if (&s == scene_) continue;
            PhysicsWorld::Of(s).Add(comp);
        }
    };
    // Bodies come first, so the saved velocities can be put into their pending fields; the new
    // world applies them in its next Step, once its own Bullet body exists.
    rehome(bods, bodTokens);
    for (size_t i = 0; i < bods.size(); ++i)
        if (bodTokens[i]->alive && bods[i]->world_ && bods[i]->world_ != this) {
            bods[i]->state_->hasPendingVelocity = bods[i]->state_->hasPendingAngularVelocity = true;
            bods[i]->state_->pendingVelocity = motion[i].first;
            bods[i]->state_->pendingAngularVelocity = motion[i].second;
        }
    rehome(cols, colTokens);
    rehome(whs, wheelTokens);
    rehome(jts, jointTokens);
}

// ---- building ------------------------------------------------------------------------------------------

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    // The registered bodies by object (refreshed at every Prepare): no casts on this per-step path.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& [go, b] : bodyObjects_)
            if (go == &t->gameObject()) return b;
    // No registered body at or above the collider, so SyncCollider builds it as an object of its
    // own. An unregistered body on the way up does not count, and the walk goes on past it to a
    // parent body.
    return nullptr;
}

// The world check matters for joints: a connected body registered in another scene's world counts
// as not built, so no constraint spans two Bullet worlds.
bool PhysicsWorld::BodyBuilt(const Rigidbody& b) const {
    return b.world_ == this && b.state_ && b.state_->body;
}

void PhysicsWorld::BuildBody(Rigidbody& b) {
    b.state_ = std::make_unique<BodyState>();
    BodyState& s = *b.state_;
    s.info.kind = ObjectKind::Body;
    s.info.body = &b;
    s.empty = std::make_unique<btEmptyShape>();
    // Bullet treats zero mass as static, so mass has a floor. The empty shape and unit inertia
    // hold the place until RebuildCompound and UpdateBodySettings set the real ones.
    btRigidBody::btRigidBodyConstructionInfo ci(std::max(b.mass, 1e-4f), nullptr, s.empty.get(),
                                                btVector3(1, 1, 1));
    s.body = std::make_unique<btRigidBody>(ci);
    s.body->setUserPointer(&s.info);
    // Gravity is set per body in UpdateBodySettings. Without this flag, adding the body or
    // changing the world's gravity would overwrite it and defeat useGravity.
    s.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    s.body->setSleepingThresholds(0.1f, 0.12f);
    Transform& t = b.transform();
    btTransform pose = ToBt(t.position(), t.rotation());
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    world_->addRigidBody(s.body.get(), -1, -1);
    s.writtenLocalPos = t.localPosition();
    s.writtenLocalRot = t.localRotation();
    s.compoundDirty = true;
}

// Rebuilds the body's one compound shape from the solid colliders it owns, then places the Bullet
// body at the new centre of mass. Colliders must have been through SyncCollider first, since
// st.built and st.owner decide who belongs.
void PhysicsWorld::RebuildCompound(Rigidbody& b) {
    BodyState& s = *b.state_;
    std::vector<std::unique_ptr<btCollisionShape>> oldShapes;
    // Moved aside, not freed: the body and cached collision data still point at the old shapes
    // until the new compound is in place.
    oldShapes.swap(s.childShapes);
    std::unique_ptr<btCompoundShape> oldCompound = std::move(s.compound);
    s.children.clear();
    s.compound = std::make_unique<btCompoundShape>();

    struct Child {
        Collider* c;
        btTransform local;
        float volume;
    };
    std::vector<Child> kids;
    for (Collider* c : colliders_) {
        ColliderState& st = *c->state_;
        if (!st.built || st.owner != &b || st.builtTrigger) continue;
        Vector3 relPos;
        Quaternion relRot;
        RelativePose(c->transform(), b.transform(), relPos, relRot);
        st.relPos = relPos;
        st.relRot = relRot;
        Vector3 scale = c->transform().lossyScale();
        s.childShapes.push_back(c->CreateShape(scale));
        btCollisionShape* shape = s.childShapes.back().get();
        Vector3 centre = relPos + relRot * Vector3::Scale(c->shapeCenter(), scale);
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = mx - mn;
        kids.push_back({c, ToBt(centre, relRot), std::max(1e-6f, e.x() * e.y() * e.z())});
        // childIndex, children, childShapes and kids share one order, that of addChildShape below.
        // ColliderOf relies on it to turn Bullet's child index into a collider.
        st.childIndex = static_cast<int>(s.children.size());
        s.children.push_back(c);
    }
    Vector3 com = b.centerOfMass_;
    if (b.automaticCenterOfMass_) {
        com = {};
        float total = 0;
        for (auto& k : kids) {
            // A mean weighted by bounding-box volume: weights 1 and 3 at x = 0 and x = 4 give (0 +
            // 12) / 4 = 3.
            com += FromBt(k.local.getOrigin()) * k.volume;
            total += k.volume;
        }
        if (total > 0) com = com / total;
        b.centerOfMass_ = com;
    }
    s.com = com;
    for (size_t i = 0; i < kids.size(); ++i) {
        btTransform local = kids[i].local;
        // Bullet puts a body's origin at its centre of mass, so children shift by the opposite
        // amount and their world positions stay the same.
        local.setOrigin(local.getOrigin() - ToBt(com));
        s.compound->addChildShape(local, s.childShapes[i].get());
    }
    s.hasSolid = !kids.empty();
    s.info.solid = s.hasSolid;
    s.body->setCollisionShape(s.hasSolid ? static_cast<btCollisionShape*>(s.compound.get()) : s.empty.get());
    if (!kids.empty()) {
        // Bullet holds one friction and one restitution per body, so the first solid collider in
        // registration order speaks for the whole body.
        const PhysicMaterial& m = kids.front().c->material;
        s.body->setFriction(m.dynamicFriction);
        s.body->setRestitution(m.bounciness);
    }
    Transform& t = b.transform();
    btTransform pose = ToBt(t.position() + t.rotation() * com, t.rotation());
    s.body->setWorldTransform(pose);
    s.body->setInterpolationWorldTransform(pose);
    // No real mass or flag equals -1, so UpdateBodySettings works out mass, inertia and flags
    // again at the next step.
    s.builtMass = -1;  // mass properties follow the new shape
    s.builtKinematic = -1;
    s.compoundDirty = false;
    if (s.body->getBroadphaseHandle()) {
        // Frees the cached collision algorithms and contact points of this body's pairs, which
        // were made for the old shape.
        world_->getPairCache()->cleanProxyFromPairs(s.body->getBroadphaseHandle(), world_->getDispatcher());
        world_->updateSingleAabb(s.body.get());
    }
    if (oldCompound || !oldShapes.empty()) {
        // The old shapes may still be referenced by cached collision state until the pairs are cleaned
        // (done above), so they can go now.
        oldCompound.reset();
        oldShapes.clear();
    }
}

void PhysicsWorld::UpdateBodySettings(Rigidbody& b, float dt) {
    BodyState& s = *b.state_;
    btRigidBody& body = *s.body;
    int kin = b.isKinematic ? 1 : 0;
    float mass = std::max(b.mass, 1e-4f);
    if (kin != s.builtKinematic || mass != s.builtMass) {
        btVector3 inertia(0, 0, 0);
        if (!kin) {
            if (s.hasSolid)
                s.compound->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.1f * mass);
        }
        // Bullet wants zero mass for a kinematic body. setMassProps then marks it static, so the
        // lines below clear both flags and put back the kinematic one where it applies.
        body.setMassProps(kin ? 0.0f : mass, inertia);
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.updateInertiaTensor();
        if (kin != s.builtKinematic) {
            if (kin) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.forceActivationState(DISABLE_DEACTIVATION);
            } else {
                body.forceActivationState(ACTIVE_TAG);
                body.setDeactivationTime(0);
            }
            if (body.getBroadphaseHandle())
                world_->getPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(),
                                                            world_->getDispatcher());
        }
        s.builtKinematic = kin;
        s.builtMass = mass;
        // Bullet folds the linear factor into the inverse mass, so a new mass has the factors
        // applied again.
        s.builtConstraints = -1;
    }
    if (b.drag != s.builtDrag || b.angularDrag != s.builtAngularDrag || dt != s.builtDt) {
        body.setDamping(DampingFor(b.drag, dt), DampingFor(b.angularDrag, dt));
        s.builtDrag = b.drag;
        s.builtAngularDrag = b.angularDrag;
        s.builtDt = dt;
    }
    int cons = static_cast<int>(b.constraints);
    if (cons != s.builtConstraints) {
        // A frozen axis gets factor 0 and a free one 1: freezing X and Z of the position gives (0,
        // 1, 0).
        auto free = [cons](RigidbodyConstraints f) { return (cons & static_cast<int>(f)) ? 0.0f : 1.0f; };
        btVector3 lin(free(RigidbodyConstraints::FreezePositionX),
                      free(RigidbodyConstraints::FreezePositionY),
                      free(RigidbodyConstraints::FreezePositionZ));
        btVector3 ang(free(RigidbodyConstraints::FreezeRotationX),
                      free(RigidbodyConstraints::FreezeRotationY),
                      free(RigidbodyConstraints::FreezeRotationZ));
        body.setLinearFactor(lin);
        body.setAngularFactor(ang);
        // Motion the body already had along a newly frozen axis is removed as well; the factor by
        // itself acts on later impulses.
        body.setLinearVelocity(body.getLinearVelocity() * lin);
        body.setAngularVelocity(body.getAngularVelocity() * ang);
        s.builtConstraints = cons;
    }
    int grav = b.useGravity ? 1 : 0;
    if (grav != s.builtGravity || gravity_ != s.builtGravityVector) {
        body.setGravity(grav ? ToBt(gravity_) : btVector3(0, 0, 0));
        s.builtGravity = grav;
        s.builtGravityVector = gravity_;
    }
}

void PhysicsWorld::DetachCollider(Collider& c) {
    ColliderState& st = *c.state_;
    if (st.standalone) {
        auto r = std::make_unique<Retired>();
        // Set before the object is queued: the pair filter, queries and ColliderOf skip a retired
        // object while it waits in the world.
        st.standalone->info.retired = true;
        r->standalone = std::move(st.standalone);
        Retire(std::move(r));
    }
    // A trigger has its own Bullet object and is not in the compound, so losing it needs no
    // rebuild.
    if (st.owner && !st.builtTrigger && st.owner->state_) st.owner->state_->compoundDirty = true;
    st.owner = nullptr;
    st.built = false;
    st.childIndex = -1;
}

// Brings one collider in line with its component. What was built last time is remembered as owner,
// trigger flag and signature, the last including scale; if they match, just the collider's place
// within its body is checked. Otherwise it is detached and built again, as part of a body's
// compound or as its own Bullet object.
void PhysicsWorld::SyncCollider(Collider& c) {
    ColliderState& st = *c.state_;
    Rigidbody* owner = c.isCharacter() ? nullptr : FindBody(c);
    bool trigger = c.isTrigger && !c.isCharacter();
    Vector3 scale = c.transform().lossyScale();
    static thread_local std::vector<float> sig;  // reused: this runs for every collider every step
    sig.clear();
    c.AppendSignature(sig);
    sig.insert(sig.end(), {scale.x, scale.y, scale.z});
    if (st.built && st.owner == owner && st.builtTrigger == trigger && sig == st.signature) {
        if (owner && !trigger) {
            Vector3 p;
            Quaternion q;
            RelativePose(c.transform(), owner->transform(), p, q);
            if (!SamePose(p, q, st.relPos, st.relRot)) owner->state_->compoundDirty = true;
        }
        return;
    }
    DetachCollider(c);
    st.built = true;
    st.owner = owner;
    st.builtTrigger = trigger;
    st.signature = sig;
    if (owner && !trigger) {
        // The shape is made in RebuildCompound, which Prepare runs after the colliders are synced,
        // so several changes cost one rebuild.
        owner->state_->compoundDirty = true;
        return;
    }
    auto so = std::make_unique<StandaloneObject>();
    so->info.collider = &c;
    // Set for an attached trigger, so the pair filter and ray queries can recognise its own body;
    // null for the other kinds built here.
    so->info.body = owner;
    so->info.kind = c.isCharacter() ? ObjectKind::Character
                    : trigger       ? (owner ? ObjectKind::AttachedTrigger : ObjectKind::StaticTrigger)
                                    : ObjectKind::StaticSolid;
    so->shape = c.CreateShape(scale);
    so->object = std::make_unique<btCollisionObject>();
    so->object->setCollisionShape(so->shape.get());
    so->object->setUserPointer(&so->info);
    int flags = 0;
    if (so->info.kind == ObjectKind::StaticSolid || so->info.kind == ObjectKind::StaticTrigger)
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    else
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Overlaps still produce contact points, and so enter and exit events, but no push.
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    so->object->setCollisionFlags(flags);
    so->object->setFriction(c.material.dynamicFriction);
    so->object->setRestitution(c.material.bounciness);
    Transform& t = c.transform();
    st.worldPos = t.position();
    st.worldRot = t.rotation();
    // The shape's centre is scaled, rotated and then offset: a centre of (0, 1, 0) at scale 2 sits
    // 2 above an unrotated transform.
    Vector3 centre = st.worldPos + st.worldRot * Vector3::Scale(c.shapeCenter(), scale);
    so->object->setWorldTransform(ToBt(centre, st.worldRot));
    world_->addCollisionObject(so->object.get(), -1, -1);
    st.standalone = std::move(so);
}

// Joints on either end go first, then contacts end and colliders lose their owner. Last, the state
// is retired whole, shapes included, and the component gets an empty one, so it can be built
// again.
void PhysicsWorld::DestroyBody(Rigidbody& b) {
    if (!b.state_ || !b.state_->body) return;
    for (Joint* j : joints_)
        if (j->builtA_ == &b || j->builtB_ == &b) DestroyJoint(*j);
    // Its colliders become static (or join a parent body) at the next step; their contacts end now.
    for (Collider* c : colliders_)
        if (c->state_->owner == &b) {
            ExitPairsOf(c);
            DetachCollider(*c);
        }
    auto r = std::make_unique<Retired>();
    b.state_->info.retired = true;
    r->body = std::move(b.state_);
    b.state_ = std::make_unique<BodyState>();
    Retire(std::move(r));
}

// Builds the constraint once both ends are ready. If a body is not built or its compound is due
// for rebuilding, it returns and a later Prepare tries again; the frames depend on the centre of
// mass, which would be out of date.
void PhysicsWorld::BuildJoint(Joint& j) {
    Rigidbody* a = j.GetComponent<Rigidbody>();
    if (!a || !BodyBuilt(*a) || a->state_->compoundDirty) return;
    Rigidbody* b = j.connectedBody.get();
    if (b && (!BodyBuilt(*b) || b->state_->compoundDirty)) return;
    btRigidBody& ra = *a->state_->body;
    btRigidBody& rb = b ? *b->state_->body : btTypedConstraint::getFixedBody();
    Vector3 x = j.axis.normalized();
    if (x.sqrMagnitude() < 0.5f) x = Vector3::right();
    Vector3 y0 = j.secondaryAxis();
    Vector3 z = Vector3::Cross(x, y0).normalized();
    // If the second axis is zero or parallel to the first, the cross product vanishes. With both
    // along Y, x.y is 1 and the right vector is used instead: z becomes (0, 0, -1) and y (1, 0,
    // 0).
    if (z.sqrMagnitude() < 0.5f)
        z = Vector3::Cross(x, std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
    Vector3 y = Vector3::Cross(z, x);
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    Vector3 anchor = Vector3::Scale(j.anchor, a->transform().lossyScale());
    // Frames are measured from the centre of mass, hence the subtraction. The anchor is scaled
    // first, as Bullet bodies have no scale.
    btTransform frameA(basis, ToBt(anchor - a->state_->com));
    btTransform world = ra.getWorldTransform() * frameA;
    // The same world frame seen from the other body, so both frames coincide at build time and the
    // joint starts without error. For the fixed body, world space is used directly.
    btTransform frameB = b ? rb.getWorldTransform().inverse() * world : world;
    btTypedConstraint* c = j.CreateConstraint(ra, rb, frameA, frameB);
    if (!c) return;
    // Bullet compares impulses, not forces: 500 N with dt 0.02 gives a threshold of 10 N·s. An
    // infinite force leaves Bullet's own default.
    if (std::isfinite(j.breakForce)) c->setBreakingImpulseThreshold(j.breakForce * lastDt_);
    world_->addConstraint(c, !j.enableCollision);
    j.constraint_ = c;
    j.builtA_ = a;
    j.builtB_ = b;
}

void PhysicsWorld::DestroyJoint(Joint& j) {
    if (!j.constraint_) return;
    auto r = std::make_unique<Retired>();
    r->constraint = j.constraint_;
    j.constraint_ = nullptr;
    j.builtA_ = j.builtB_ = nullptr;
    Retire(std::move(r));
}

// Frees at once when nothing is running; otherwise the entry waits for the flush at the end of the
// step or delivery.
void PhysicsWorld::Retire(std::unique_ptr<Retired> r) {
    retired_.push_back(std::move(r));
    if (!delivering_ && !stepping_) FlushRetired();
}

void PhysicsWorld::FlushRetired() {
    if (delivering_ || stepping_) return;
    // Constraints first: they refer to the bodies.
    for (auto& r : retired_)
        if (r->constraint) {
            world_->removeConstraint(r->constraint);
            delete r->constraint;
            r->constraint = nullptr;
        }
    for (auto& r : retired_) {
        if (r->standalone && r->standalone->object)
            world_->removeCollisionObject(r->standalone->object.get());
        if (r->body && r->body->body) world_->removeRigidBody(r->body->body.get());
    }
    retired_.clear();
}

// ---- the step ----------------------------------------------------------------------------------------

void PhysicsWorld::Prepare() {
    // Step and ray queries both come through here. The order below matters: bodies must exist
    // before colliders look for an owner, syncing marks the compounds to rebuild, and joints need
    // final centres of mass. During a step or delivery it does nothing, because Bullet's objects
    // must not change then.
    if (stepping_ || delivering_) return;
    bodyObjects_.clear();
    for (Rigidbody* b : bodies_) bodyObjects_.emplace_back(&b->gameObject(), b);
    for (Rigidbody* b : bodies_)
        if (!b->state_ || !b->state_->body) {
            // BuildBody replaces the whole state, so what was queued before the body existed is
            // lifted out and put back after.
            std::vector<PendingForce> pending;
            bool hv = false, ha = false;
            Vector3 v, w;
            if (b->state_) {
                pending.swap(b->state_->pending);
                hv = b->state_->hasPendingVelocity;
                ha = b->state_->hasPendingAngularVelocity;
                v = b->state_->pendingVelocity;
                w = b->state_->pendingAngularVelocity;
            }
            BuildBody(*b);
            b->state_->pending.swap(pending);
            b->state_->hasPendingVelocity = hv;
            b->state_->hasPendingAngularVelocity = ha;
            b->state_->pendingVelocity = v;
            b->state_->pendingAngularVelocity = w;
        }
    for (Collider* c : colliders_) SyncCollider(*c);
    for (Rigidbody* b : bodies_)
        if (b->state_->compoundDirty) RebuildCompound(*b);
    for (Joint* j : joints_)
        if (!j->constraint_ && !j->broken_) BuildJoint(*j);
    SyncTransformsIn();
    dirty_ = false;
}

// Carries poses from components to Bullet. The last written local pose tells a move by game code
// from one made by physics; local is used so that a child body does not count as moved when its
// parent does.
void PhysicsWorld::SyncTransformsIn() {
    for (Rigidbody* b : bodies_) {
        BodyState& s = *b->state_;
        if (!s.body) continue;
        Transform& t = b->transform();
        bool moved = !SamePose(t.localPosition(), t.localRotation(), s.writtenLocalPos, s.writtenLocalRot);
        btRigidBody& body = *s.body;
        // builtKinematic is -1 straight after a build or rebuild, before UpdateBodySettings has
        // run, so the component's own field decides then.
        if (s.builtKinematic == 1 || (s.builtKinematic == -1 && b->isKinematic)) {
            Vector3 p = s.hasMovePosition ? s.movePosition : t.position();
            Quaternion q = s.hasMoveRotation ? s.moveRotation : t.rotation();
            // The interpolation transform must stay behind: Bullet derives a kinematic body's
            // velocity from the gap between the two, and so can push what the body meets.
            // Requested moves stay pending until WriteTransformsOut.
            body.setWorldTransform(ToBt(p + q * s.com, q));
        } else if (s.hasMovePosition || s.hasMoveRotation || moved) {
            Vector3 p = s.hasMovePosition ? s.movePosition : t.position();
            Quaternion q = s.hasMoveRotation ? s.moveRotation : t.rotation();
            btTransform pose = ToBt(p + q * s.com, q);
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
            if (s.hasMovePosition || s.hasMoveRotation) {
                t.SetPositionAndRotation(p, q);
                s.hasMovePosition = s.hasMoveRotation = false;
            }
            s.writtenLocalPos = t.localPosition();
            s.writtenLocalRot = t.localRotation();
        }
    }
    for (Collider* c : colliders_) {
        ColliderState& st = *c->state_;
        if (!st.standalone) continue;
        Transform& t = c->transform();
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        if (SamePose(p, q, st.worldPos, st.worldRot)) continue;
        st.worldPos = p;
        st.worldRot = q;
        Vector3 centre = p + q * Vector3::Scale(c->shapeCenter(), t.lossyScale());
        st.standalone->object->setWorldTransform(ToBt(centre, q));
        world_->updateSingleAabb(st.standalone->object.get());
    }
}

// Carries poses from Bullet back to transforms. Moving a parent drags its children along, so
// bodies are handled from the top down and a child body's own world pose is written after its
// parent's.
void PhysicsWorld::WriteTransformsOut() {
    std::vector<Rigidbody*> order;
    order.reserve(bodies_.size());
    for (Rigidbody* b : bodies_) {
        int depth = 0;
        for (Transform* t = b->transform().parent(); t; t = t->parent()) ++depth;
        b->state_->depth = depth;
        order.push_back(b);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](Rigidbody* x, Rigidbody* y) { return x->state_->depth < y->state_->depth; });
    for (Rigidbody* b : order) {
        BodyState& s = *b->state_;
        if (!s.body) continue;
        Transform& t = b->transform();
        if (s.builtKinematic == 1) {
            if (s.hasMovePosition || s.hasMoveRotation) {
                t.SetPositionAndRotation(s.hasMovePosition ? s.movePosition : t.position(),
                                         s.hasMoveRotation ? s.moveRotation : t.rotation());
                s.hasMovePosition = s.hasMoveRotation = false;
            }
        } else if (s.body->getActivationState() != ISLAND_SLEEPING) {
            const btTransform& tr = s.body->getWorldTransform();
            Quaternion q = FromBt(tr.getRotation());
            // Undoes the offset added in SyncTransformsIn: with no rotation, a Bullet origin of
            // (0, 3, 0) and a com of (0, 1, 0) put the transform at (0, 2, 0).
            Vector3 p = FromBt(tr.getOrigin()) - q * s.com;
            t.SetPositionAndRotation(p, q);
        }
        s.writtenLocalPos = t.localPosition();
        s.writtenLocalRot = t.localRotation();
    }
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0 || stepping_ || delivering_) return;
    lastDt_ = dt;
    ++stepCount_;
    inStep_ = true;
    if (Physics::gravity != gravity_) {
        gravity_ = Physics::gravity;
        world_->setGravity(ToBt(gravity_));
    }
    world_->getSolverInfo().m_numIterations = std::max(1, Physics::defaultSolverIterations);
    Prepare();
    for (Rigidbody* b : bodies_) {
        BodyState& s = *b->state_;
        UpdateBodySettings(*b, dt);
        btRigidBody& body = *s.body;
        if (s.hasPendingVelocity) {
            body.setLinearVelocity(ToBt(s.pendingVelocity) * body.getLinearFactor());
            s.hasPendingVelocity = false;
            body.activate(true);
        }
        if (s.hasPendingAngularVelocity) {
            body.setAngularVelocity(ToBt(s.pendingAngularVelocity) * body.getAngularFactor());
            s.hasPendingAngularVelocity = false;
            body.activate(true);
        }
        std::vector<PendingForce> pending;
        pending.swap(s.pending);
        for (auto& f : pending) {
            if (f.torque)
                b->AddTorque(f.value, f.mode);
            else if (f.atPosition)
                b->AddForceAtPosition(f.value, f.position, f.mode);
            else
                b->AddForce(f.value, f.mode);
        }
        // Continuous forces go in as impulses at the start of the step: the constraint factors then
        // apply after the inertia, so frozen axes stay exactly still.
        if (!b->isKinematic && (s.force != Vector3{} || s.torque != Vector3{})) {
            body.applyCentralImpulse(ToBt(s.force * dt));
            body.applyTorqueImpulse(ToBt(s.torque * dt));
            body.activate(true);
        }
        s.force = s.torque = {};
        // Taken after the forces but before the solver, so contact reports show the speed at
        // impact and not the one left after the bounce.
        s.previousVelocity = FromBt(body.getLinearVelocity());
        s.groundedWheels = 0;
    }
    // Separate passes over the wheels: every probe is finished, and each body's grounded count
    // complete, before the first ApplyTyreForces call.
    for (WheelCollider* w : wheels_) w->Probe(*this, dt);
    for (WheelCollider* w : wheels_)
        if (w->body_ && w->grounded_) w->body_->state_->groundedWheels++;
    for (WheelCollider* w : wheels_) w->ApplyTyreForces(dt);
    for (WheelCollider* w : wheels_) w->Commit();

    stepping_ = true;
    // Zero substeps makes Bullet take exactly one step of length dt, with no time carried over and
    // no interpolation. stepping_ keeps Bullet objects from being freed meanwhile.
    world_->stepSimulation(dt, 0, dt);
    stepping_ = false;

    for (Rigidbody* b : bodies_) {
        btRigidBody& body = *b->state_->body;
        if (b->state_->builtKinematic == 1) continue;
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    }
    for (Joint* j : joints_)
        if (j->constraint_ && !j->constraint_->isEnabled()) {
            // Bullet disables a constraint whose impulse passed its threshold. broken_ keeps
            // Prepare from building it anew.
            j->broken_ = true;
            DestroyJoint(*j);
        }
    WriteTransformsOut();
    world_->updateAabbs();
    for (WheelCollider* w : wheels_) w->RefreshPose(*this);
    inStep_ = false;
    // Comes after transforms and wheel poses have been brought up to date, because game handlers
    // run in here.
    CollectContacts();
    FlushRetired();
}

// ---- contacts --------------------------------------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
    if (!object) return nullptr;
    auto* info = static_cast<ObjectInfo*>(object->getUserPointer());
    if (!info || info->retired) return nullptr;
    if (info->kind != ObjectKind::Body) return info->collider;
    if (!info->body || !info->body->state_) return nullptr;
    auto& kids = info->body->state_->children;
    if (childIndex >= 0 && childIndex < static_cast<int>(kids.size())) return kids[childIndex];
    // Without a usable child index a lone child is still certain; among several the answer would
    // be a guess, so it is null.
    return kids.size() == 1 ? kids.front() : nullptr;
}

const btCollisionObject* PhysicsWorld::ObjectOf(const Collider& c) const {
    if (!c.state_) return nullptr;
    // The standalone object is tried first, because an attached trigger has both an object of its
    // own and an owner.
    if (c.state_->standalone) return c.state_->standalone->object.get();
    if (c.state_->owner && c.state_->owner->state_) return c.state_->owner->state_->body.get();
    return nullptr;
}

namespace {
Vector3 VelocityOf(const Collider* c) {
    Rigidbody* b = c->attachedRigidbody();
    return b ? b->velocity() : Vector3{};
}
}  // namespace

// Compares the pairs touching now with those in pairs_ and reports just the differences: gone
// pairs as exits, then new pairs as enters. A pair that goes on touching makes no event.
void PhysicsWorld::CollectContacts() {
    std::map<PairKey, Event> current;
    btDispatcher* dispatcher = world_->getDispatcher();
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Bullet keeps points for shapes that are near but not touching. A negative distance
            // is penetration and passes; a gap of 0.02 does not.
            if (pt.getDistance() > kContactDistance) continue;
            Collider* c0 = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* c1 = ColliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // The lower id comes first, so a pair has one key whichever way round Bullet stores
            // it. The normal is turned along with it and points from b towards a.
            bool swap = c1->id_ < c0->id_;
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            Vector3 normal = FromBt(pt.m_normalWorldOnB);  // from body1 towards body0
            if (swap) normal = -normal;
            Event& e = current[{a->id_, b->id_}];
            e.a = a;
            e.b = b;
            e.trigger = a->state_->builtTrigger || b->state_->builtTrigger;
            e.points.emplace_back(FromBt(pt.getPositionWorldOnB()), normal, pt.getDistance());
        }
    }
    std::vector<Event> events;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        auto cur = current.find(it->first);
        // A collider that switched between solid and trigger ends its old contact and, being
        // erased here, enters again as the other kind in the loop below.
        if (cur == current.end() || cur->second.trigger != it->second.trigger) {
            Event e;
            e.a = it->second.a;
            e.b = it->second.b;
            e.trigger = it->second.trigger;
            e.enter = false;
            events.push_back(std::move(e));
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [key, e] : current) {
        if (pairs_.count(key)) continue;
        pairs_[key] = Pair{e.a, e.b, e.trigger};
        e.enter = true;
        // For a dynamic body this is the speed from before the solver ran; a kinematic body or a
        // collider without one uses the current velocity.
        auto prev = [](Collider* c) {
            Rigidbody* b = c->state_->owner;
            if (b && b->state_ && b->state_->body && b->state_->builtKinematic != 1)
                return b->state_->previousVelocity;
            return VelocityOf(c);
        };
        e.velocityA = prev(e.a);
        e.velocityB = prev(e.b);
        events.push_back(std::move(e));
    }
    Deliver(events);
}

// Ends a collider's contacts at once instead of at the next step. Pairs are erased before
// delivery, so CollectContacts cannot report the same exit again.
void PhysicsWorld::ExitPairsOf(const Collider* c) {
    std::vector<Event> events;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.a == c || it->second.b == c) {
            Event e;
            e.a = it->second.a;
            e.b = it->second.b;
            e.trigger = it->second.trigger;
            e.enter = false;
            events.push_back(std::move(e));
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    if (!events.empty() && SceneLive()) Deliver(events);
}

void PhysicsWorld::Deliver(std::vector<Event>& events) {
    for (auto& e : events) pendingEvents_.push_back(std::move(e));
    events.clear();
    if (delivering_) return;  // the running delivery loop picks them up
    delivering_ = true;
    // Handlers can add events through a nested Deliver, so the loop goes by index, reads the size
    // afresh and copies the event: the vector may reallocate under a reference.
    for (size_t i = 0; i < pendingEvents_.size(); ++i) {
        Event e = pendingEvents_[i];
        DeliverOne(e);
    }
    pendingEvents_.clear();
    // Cleared before the flush, which does nothing while the flag is set.
    delivering_ = false;
    FlushRetired();
}

// Tells both sides about one event, each from its own point of view. A handler may destroy things,
// so liveness is checked again before each side and each component.
void PhysicsWorld::DeliverOne(const Event& e) {
    if (!e.a->alive() || !e.b->alive()) return;
    for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? e.a : e.b;
        Collider* other = side == 0 ? e.b : e.a;
        if (!self->alive() || !other->alive()) return;
        GameObject& own = self->gameObject();
        // An object on its way out gets no exit event; the loop goes on so that the other side can
        // still get its own.
        if (!e.enter && ObjectBeingRemoved(own)) continue;
        std::vector<GameObject*> receivers{&own};
        Rigidbody* body = self->attachedRigidbody();
        if (body && &body->gameObject() != &own) receivers.push_back(&body->gameObject());
        Collision col;
        if (!e.trigger) {
            col.collider = other;
            col.gameObject = &other->gameObject();
            col.rigidbody = other->attachedRigidbody();
            col.transform = col.rigidbody ? &col.rigidbody->transform() : &other->transform();
            Vector3 vs = side == 0 ? e.velocityA : e.velocityB;
            Vector3 vo = side == 0 ? e.velocityB : e.velocityA;
            // Other minus own: falling at (0, -5, 0) onto something at rest gives (0, 5, 0).
            col.relativeVelocity = vo - vs;
            // Stored normals point at side a; flipping them for side b makes them point at the
            // receiver in both cases.
            for (auto& [p, nrm, sep] : e.points)
                col.contacts.push_back({p, side == 0 ? nrm : -nrm, sep, self, other});
        }
        for (GameObject* go : receivers) {
            // A snapshot with life tokens, because a handler may add or destroy components while
            // the list is walked.
            std::vector<std::pair<Component*, std::shared_ptr<LifeToken>>> comps;
            for (auto& c : go->components()) comps.emplace_back(c.get(), c->lifeToken());
            for (auto& [comp, token] : comps) {
                if (!token->alive || !comp->enabled() || comp->destroyPending() || !go->activeInHierarchy())
                    continue;
                if (!other->alive()) return;
                OwnerScope scope(comp);  // handlers it registers are its own
                if (e.trigger) {
                    if (e.enter)
                        comp->OnTriggerEnter(*other);
                    else
                        comp->OnTriggerExit(*other);
                } else {
                    if (e.enter)
                        comp->OnCollisionEnter(col);
                    else
                        comp->OnCollisionExit(col);
                }
            }
        }
    }
}

// ---- queries
// -----------------------------------------------------------------------------------------------

namespace {
bool QueryAccepts(const btCollisionObject* o, const btCollisionObject* ignore, const Rigidbody* ignoreBody,
                  bool hitTriggers) {
    if (o == ignore) return false;
    auto* info = static_cast<ObjectInfo*>(o->getUserPointer());
    if (!info || info->retired || !info->solid) return false;
    if (ignoreBody && info->body == ignoreBody) return false;
    if (!hitTriggers && !o->hasContactResponse()) return false;
    return true;
}

struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* ignore;
    const Rigidbody* ignoreBody;
    bool hitTriggers;
    int layerMask;
    Collider* collider = nullptr;
    ClosestRay(const btVector3& a, const btVector3& b, const btCollisionObject* ig, bool trig, int mask)
        : ClosestRayResultCallback(a, b), ignore(ig), hitTriggers(trig), layerMask(mask) {
        auto* info = ig ? static_cast<ObjectInfo*>(ig->getUserPointer()) : nullptr;
        ignoreBody = info ? info->body : nullptr;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(static_cast<btCollisionObject*>(proxy->m_clientObject), ignore, ignoreBody,
                            hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject, child);
        // Layers are tested per collider, since the children of one body may differ. Returning the
        // current fraction leaves the ray at its length, so a rejected collider does not hide
        // those behind it. Masking with 31 keeps the shift in range; layer 3 tests the bit of
        // value 8.
        if (!c || !(layerMask & (1 << (c->gameObject().layer & 31)))) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct AllRays : btCollisionWorld::AllHitsRayResultCallback {
    bool hitTriggers;
    int layerMask;
    std::vector<Collider*> colliders;
    AllRays(const btVector3& a, const btVector3& b, bool trig, int mask)
        : AllHitsRayResultCallback(a, b), hitTriggers(trig), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(static_cast<btCollisionObject*>(proxy->m_clientObject), nullptr, nullptr,
                            hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject, child);
        if (!c || !(layerMask & (1 << (c->gameObject().layer & 31)))) return m_closestHitFraction;
        // Stored in step with the base class's hit arrays, so index i means the same hit in each
        // of them.
        colliders.push_back(c);
        return AllHitsRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

RaycastHit MakeHit(Collider* c, Vector3 point, Vector3 normal, float distance) {
    RaycastHit h;
    h.point = point;
    h.normal = normal;
    h.distance = distance;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.transform = h.rigidbody ? &h.rigidbody->transform() : &c->transform();
    return h;
}
}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                           int layerMask, bool hitTriggers, const btCollisionObject* ignore) {
    Vector3 dir = direction.normalized();
    // A zero direction has no unit vector and is refused. Writing the distance test as a negation
    // refuses NaN as well.
    if (dir.sqrMagnitude() < 0.5f || !(maxDistance > 0)) return false;
    // The distance may be infinite, but the ray needs finite end points.
    float len = std::min(maxDistance, 1.0e5f);
    if (!inStep_) Prepare();  // within a step everything is prepared already
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
    ClosestRay cb(from, to, ignore, hitTriggers, layerMask);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on boxes
    world_->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    // Bullet gives the hit as a fraction of the ray: 0.25 of a length of 40 is a distance of 10.
    hit = MakeHit(cb.collider, FromBt(cb.m_hitPointWorld), FromBt(cb.m_hitNormalWorld).normalized(),
                  cb.m_closestHitFraction * len);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int layerMask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() < 0.5f || !(maxDistance > 0)) return out;
    float len = std::min(maxDistance, 1.0e5f);
    Prepare();
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
    AllRays cb(from, to, hitTriggers, layerMask);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world_->rayTest(from, to, cb);
    for (int i = 0; i < cb.m_collisionObjects.size() && i < static_cast<int>(cb.colliders.size()); ++i)
        out.push_back(MakeHit(cb.colliders[i], FromBt(cb.m_hitPointWorld[i]),
                              FromBt(cb.m_hitNormalWorld[i]).normalized(), cb.m_hitFractions[i] * len));
    // Bullet reports hits in the order it visits objects, not by distance.
    std::stable_sort(out.begin(), out.end(), [](auto& x, auto& y) { return x.distance < y.distance; });
    return out;
}

}  // namespace qv
