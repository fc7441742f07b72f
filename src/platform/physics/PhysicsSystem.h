#pragma once
// The engine system that steps the physics worlds of the active scene and of the objects kept across
// loads, once per fixed step (so not at all while the time scale is 0), and clears a scene's world
// when the scene unloads. An app may create one itself (PhysicsSystem physics(engine)); otherwise
// the first physics component creates one through Ensure, so tests and scenes need no wiring.
#include "platform/core/Engine.h"

namespace qv {

class PhysicsSystem : public EngineSystem {
public:
    // Registers itself with the engine (engine.AddSystem may be called again; it is idempotent).
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The engine's physics system, created and owned by the engine's persistent scene if none exists.
    static PhysicsSystem& Ensure(Engine& engine);
    static PhysicsSystem* Find(Engine& engine);

    void FixedStep(float dt) override;
    void OnSceneUnloading(Scene& scene) override;
    long long steps() const { return steps_; }

    struct Slot;  // internal: where the engine keeps its physics system

private:
    Engine& engine_;
    long long steps_ = 0;
    bool ownedBySlot_ = false;
};

}  // namespace qv
