/*
 * Answers ray queries by asking the active scene's world and the persistent scene's world in turn
 * and merging what they return. ForEachWorld visits just the worlds that exist, and without an
 * engine a query finds nothing. Gravity and the iteration count are plain statics that a world
 * reads at each step.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace qv {

namespace {
// Settings a run (a scene, a test) may change.
const ProcessStateReset resetPhysics("Physics settings", [] {
    // These repeat the initialisers in the class; change both together, or a run after a reset
    // differs from the first.
    Physics::gravity = {0.0f, -9.81f, 0.0f};
    Physics::defaultSolverIterations = 10;
    Physics::queriesHitTriggers = true;
});
template <class F>
void ForEachWorld(F&& f) {
    if (!Engine::exists()) return;
    Engine& e = Engine::current();
    for (Scene* s : {&e.activeScene(), &e.persistentScene()})
        if (auto* w = s->GetExtension<PhysicsWorld>()) f(*w);
}
bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::UseGlobal ? Physics::queriesHitTriggers
                                                   : q == QueryTriggerInteraction::Collide;
}
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    bool found = false;
    ForEachWorld([&](PhysicsWorld& w) {
        RaycastHit h;
        // hit is written only when this world's hit is nearer than the one kept so far, so it
        // stays untouched when nothing is found.
        if (w.Raycast(origin, direction, maxDistance, h, layerMask, HitTriggers(triggers)) &&
            (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    });
    return found;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit h;
    return Raycast(origin, direction, h, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    ForEachWorld([&](PhysicsWorld& w) {
        auto hits = w.RaycastAll(origin, direction, maxDistance, layerMask, HitTriggers(triggers));
        out.insert(out.end(), hits.begin(), hits.end());
    });
    // Each world returns its own hits sorted, but the joined list needs sorting again.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    return out;
}

}  // namespace qv
