/*
 * Turns the physics state into coloured line segments. Collect lends Bullet a drawer that stores
 * lines instead of drawing them, lets Bullet outline each collision object, then adds wheels and
 * joints itself from their components. Lines runs Collect over the active and the persistent world
 * and joins the results. No step is run, so the outlines show the poses Bullet holds at the time
 * of the call.
 */
#include "platform/physics/PhysicsDebugDraw.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace qv {
using namespace physics_detail;

namespace {
class LineCollector : public btIDebugDraw {
public:
    // Points at the caller's vector, which has to outlive the collector.
    std::vector<PhysicsDebugDraw::Line>* out;
    explicit LineCollector(std::vector<PhysicsDebugDraw::Line>& o) : out(&o) {}
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
        out->push_back({FromBt(from), FromBt(to), Color(color.x(), color.y(), color.z())});
    }
    // Bullet's interface makes these pure virtual; contacts, warnings and text have no line to
    // store here, so they are dropped.
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int m) override { mode_ = m; }
    int getDebugMode() const override { return mode_; }

private:
    int mode_ = DBG_DrawWireframe;
};

btVector3 Bt(Color c) {
    return btVector3(c.r, c.g, c.b);
}
}  // namespace

std::vector<PhysicsDebugDraw::Line> PhysicsDebugDraw::Collect(PhysicsWorld& world) {
    std::vector<Line> lines;
    LineCollector collector(lines);
    btDiscreteDynamicsWorld& bw = world.bullet();
    btIDebugDraw* previous = bw.getDebugDrawer();
    // The collector lives on this stack frame, so the previous drawer has to go back before
    // returning, or the world would keep a dangling pointer.
    bw.setDebugDrawer(&collector);
    const Color grey(0.6f, 0.6f, 0.6f), green(0.1f, 0.9f, 0.2f), yellow(1.0f, 0.85f, 0.1f),
        blue(0.3f, 0.4f, 1.0f), cyan(0.1f, 0.9f, 0.9f), magenta(0.9f, 0.2f, 0.9f), red(1.0f, 0.2f, 0.2f);
    for (int i = 0; i < bw.getNumCollisionObjects(); ++i) {
        btCollisionObject* o = bw.getCollisionObjectArray()[i];
        auto* info = static_cast<ObjectInfo*>(o->getUserPointer());
        // Objects waiting for release and bodies without a solid collider are skipped; the latter
        // carry just an empty placeholder shape.
        if (!info || info->retired || !info->solid) continue;
        Color c = grey;
        switch (info->kind) {
            case ObjectKind::StaticSolid:
                c = grey;
                break;
            case ObjectKind::StaticTrigger:
            case ObjectKind::AttachedTrigger:
                c = green;
                break;
            case ObjectKind::Character:
                c = magenta;
                break;
            case ObjectKind::Body:
                // Kinematic is tested first, so such a body is cyan whatever its activation state.
                c = o->isKinematicObject()                       ? cyan
                    : o->getActivationState() == ISLAND_SLEEPING ? blue
                                                                 : yellow;
                break;
        }
        bw.debugDrawObject(o->getWorldTransform(), o->getCollisionShape(), Bt(c));
    }
    bw.setDebugDrawer(previous);
    for (WheelCollider* w : world.wheels()) {
        Vector3 anchor = w->transform().TransformPoint(w->center), pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        lines.push_back({anchor, pos, red});
        const int n = 16;
        for (int k = 0; k < n; ++k) {
            float a0 = 2 * Mathf::PI * k / n, a1 = 2 * Mathf::PI * (k + 1) / n;
            // A circle in the wheel's own YZ plane, so local X is the axle. At k = 15 the second
            // angle is a full turn, which closes the ring on its first point.
            Vector3 p0 = pos + rot * Vector3{0, std::sin(a0), std::cos(a0)} * w->radius;
            Vector3 p1 = pos + rot * Vector3{0, std::sin(a1), std::cos(a1)} * w->radius;
            lines.push_back({p0, p1, red});
        }
    }
    for (Joint* j : world.joints()) {
        Vector3 p = j->transform().TransformPoint(j->anchor);
        const float s = 0.05f;
        // Three strokes, each 0.1 long, along the world axes and crossing at the anchor.
        for (Vector3 d : {Vector3::right(), Vector3::up(), Vector3::forward()})
            lines.push_back({p - d * s, p + d * s, Color::white()});
    }
    return lines;
}

std::vector<PhysicsDebugDraw::Line> PhysicsDebugDraw::Lines() {
    std::vector<Line> out;
    if (!enabled || !Engine::exists()) return out;
    Engine& e = Engine::current();
    for (Scene* s : {&e.activeScene(), &e.persistentScene()})
        if (auto* w = s->GetExtension<PhysicsWorld>()) {
            auto l = Collect(*w);
            out.insert(out.end(), l.begin(), l.end());
        }
    return out;
}

}  // namespace qv
