#pragma once
// One Bullet world per scene, kept as the scene's extension. Components register while enabled; the
// world builds their Bullet objects lazily before a step (or a query), steps once per fixed step,
// writes bodies back to transforms, then reports contacts. The Bullet world is never changed during a
// step: objects removed while contacts are reported are released only after the reports.
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btTypedConstraint;

namespace qv {

class Collider;
class GameObject;
class Rigidbody;
class WheelCollider;
class Joint;

class PhysicsWorld : public SceneExtension {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    // The world of a scene, created on first use.
    static PhysicsWorld& Of(Scene& scene);

    void Step(float dt);
    // Builds pending objects and pushes moved transforms into Bullet (done before each step and query).
    void Prepare();
    // Releases everything (scene unload); components still alive in other scenes move to their world.
    void Clear();

    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, int layerMask,
                 bool hitTriggers, const btCollisionObject* ignore = nullptr);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                       bool hitTriggers);

    Scene& scene() const { return *scene_; }
    long long stepCount() const { return stepCount_; }
    btDiscreteDynamicsWorld& bullet() { return *world_; }
    const std::vector<Collider*>& colliders() const { return colliders_; }
    const std::vector<Rigidbody*>& bodies() const { return bodies_; }
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }
    const std::vector<Joint*>& joints() const { return joints_; }
    int contactPairCount() const { return static_cast<int>(pairs_.size()); }

    // Registration, from the components' OnEnable/OnDisable.
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* b);
    void Remove(Rigidbody* b);
    void Add(WheelCollider* w);
    void Remove(WheelCollider* w);
    void Add(Joint* j);
    void Remove(Joint* j);

    // Bullet collision object of a collider (its body's for compound children), or null.
    const btCollisionObject* ObjectOf(const Collider& c) const;
    // The collider a Bullet object and child index stand for.
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
    bool BodyBuilt(const Rigidbody& b) const;

private:
    struct Pair {
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
    };
    using PairKey = std::tuple<unsigned long long, unsigned long long>;
    struct Event {
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
        bool enter = true;
        std::vector<std::tuple<Vector3, Vector3, float>> points;  // world point, normal towards a, separation
        Vector3 velocityA, velocityB;
    };
    class OverlapFilter;

    Rigidbody* FindBody(const Collider& c) const;
    void BuildBody(Rigidbody& b);
    void RebuildCompound(Rigidbody& b);
    void UpdateBodySettings(Rigidbody& b, float dt);
    void SyncCollider(Collider& c);
    void DetachCollider(Collider& c);
    void DestroyBody(Rigidbody& b);
    void BuildJoint(Joint& j);
    void DestroyJoint(Joint& j);
    void SyncTransformsIn();
    void WriteTransformsOut();
    void CollectContacts();
    void Deliver(std::vector<Event>& events);
    void DeliverOne(const Event& e);
    void ExitPairsOf(const Collider* c);
    struct Retired;
    void Retire(std::unique_ptr<Retired> r);
    void FlushRetired();
    bool SceneLive() const;
    void RemoveCollider(Collider* c, bool report);

    Scene* scene_;
    std::unique_ptr<OverlapFilter> filter_;
    struct BulletParts;
    std::unique_ptr<BulletParts> parts_;
    btDiscreteDynamicsWorld* world_ = nullptr;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Joint*> joints_;
    std::vector<std::pair<const GameObject*, Rigidbody*>> bodyObjects_;
    std::map<PairKey, Pair> pairs_;
    std::vector<std::unique_ptr<Retired>> retired_;
    std::vector<Event> pendingEvents_;
    unsigned long long nextId_ = 1;
    long long stepCount_ = 0;
    bool dirty_ = true;
    bool delivering_ = false;
    bool stepping_ = false;
    bool inStep_ = false;  // from Prepare to the contact reports
    float lastDt_ = 0.02f;
    Vector3 gravity_;

    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;
    friend class Joint;
    friend class CharacterController;
    friend class PhysicsDebugDraw;
};

}  // namespace qv
