// One physics step of a ride-sized world: a four-wheeled vehicle on a floor with 100 static boxes and
// an eleven-body ragdoll, next to the same world with the vehicle only. Items per second is steps per
// second.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/RagdollPrefab.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Ragdoll.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace {
using namespace qv;

void BuildVehicle() {
    GameObject& car = GameObject::Create("Car");
    car.transform().SetPosition({0, 0.8f, 0});
    auto& rb = car.AddComponent<Rigidbody>();
    rb.mass = 400.0f;
    GameObject& body = GameObject::Create("Body", &car.transform());
    body.AddComponent<BoxCollider>().size = {1.8f, 0.5f, 3.0f};
    const Vector3 spots[] = {
        {-0.85f, -0.1f, 1.2f}, {0.85f, -0.1f, 1.2f}, {-0.85f, -0.1f, -1.2f}, {0.85f, -0.1f, -1.2f}};
    for (Vector3 s : spots) {
        GameObject& w = GameObject::Create("Wheel", &car.transform());
        w.transform().SetLocalPosition(s);
        auto& wc = w.AddComponent<WheelCollider>();
        wc.radius = 0.4f;
        wc.motorTorque = 100.0f;
        wc.steerAngle = 5.0f;  // drives in a circle, so it stays on the floor
    }
}

struct World {
    std::unique_ptr<HeadlessRunner> runner = std::make_unique<HeadlessRunner>(0.02);
    PhysicsWorld* world = nullptr;

    explicit World(bool full) {
        GameObject& floor = GameObject::Create("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().size = {400, 1, 400};
        BuildVehicle();
        if (full) {
            for (int i = 0; i < 100; ++i) {
                GameObject& b = GameObject::Create("Prop");
                b.transform().SetPosition({-60.0f + 12.0f * (i % 10), 1.0f, 30.0f + 12.0f * (i / 10)});
                b.AddComponent<BoxCollider>().size = {2, 2, 2};
            }
            // Keep the ragdoll tumbling: it falls from high up, and is thrown again when it rests.
            Ragdoll::Spawn(RagdollPrefab::prefab(), {5, 30, 5}, Quaternion::Euler(30, 0, 60), {3, 0, 2},
                           {1, 2, 0});
        }
        world = &PhysicsWorld::Of(runner->engine().activeScene());
        runner->Frame();  // builds the Bullet objects
    }
};

void Step(benchmark::State& state, bool full) {
    World w(full);
    Ragdoll* doll = full ? FindObjectOfType<Ragdoll>() : nullptr;
    long long n = 0;
    for (auto _ : state) {
        w.world->Step(0.02f);
        if (doll && ++n % 150 == 0) doll->SetVelocity({0, 12, 0}, {2, 0, 3}, doll->transform().position());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StepVehicleOnly(benchmark::State& state) {
    Step(state, false);
}
void BM_StepVehicleStaticsRagdoll(benchmark::State& state) {
    Step(state, true);
}

BENCHMARK(BM_StepVehicleOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepVehicleStaticsRagdoll)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
