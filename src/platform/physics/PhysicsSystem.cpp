#include "platform/physics/PhysicsSystem.h"

#include <memory>

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace qv {

// Kept in the engine's persistent scene: which system steps physics for this engine (and owns it
// when the physics layer created it itself). Dies with the engine.
struct PhysicsSystem::Slot : SceneExtension {
    PhysicsSystem* system = nullptr;
    std::unique_ptr<PhysicsSystem> owned;
    ~Slot() override {
        // The scene is tearing down its extensions: the owned system must not look for this slot.
        if (owned) owned->ownedBySlot_ = true;
        owned.reset();
    }
};
using PhysicsSystemSlot = PhysicsSystem::Slot;

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
    auto& slot = engine.persistentScene().GetOrAddExtension<PhysicsSystemSlot>();
    if (slot.system && slot.system != this) engine.RemoveSystem(slot.system);
    slot.system = this;
    engine.AddSystem(this);
}

PhysicsSystem::~PhysicsSystem() {
    engine_.RemoveSystem(this);
    if (ownedBySlot_) return;
    if (auto* slot = engine_.persistentScene().GetExtension<PhysicsSystemSlot>();
        slot && slot->system == this)
        slot->system = nullptr;
}

PhysicsSystem* PhysicsSystem::Find(Engine& engine) {
    auto* slot = engine.persistentScene().GetExtension<PhysicsSystemSlot>();
    return slot ? slot->system : nullptr;
}

PhysicsSystem& PhysicsSystem::Ensure(Engine& engine) {
    if (PhysicsSystem* s = Find(engine)) return *s;
    auto& slot = engine.persistentScene().GetOrAddExtension<PhysicsSystemSlot>();
    slot.owned = std::make_unique<PhysicsSystem>(engine);
    return *slot.owned;
}

void PhysicsSystem::FixedStep(float dt) {
    ++steps_;
    if (auto* w = engine_.activeScene().GetExtension<PhysicsWorld>()) w->Step(dt);
    if (auto* w = engine_.persistentScene().GetExtension<PhysicsWorld>()) w->Step(dt);
}

void PhysicsSystem::OnSceneUnloading(Scene& scene) {
    if (auto* w = scene.GetExtension<PhysicsWorld>()) w->Clear();
}

}  // namespace qv
