// The cost of one engine frame with 1,000 active objects that each have an Update, next to a bare loop
// making the same virtual calls over the same components (the floor of any component engine).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/app/HeadlessRunner.h"
#include "platform/core/GameObject.h"

namespace {
struct Spinner : qv::Component {
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

constexpr int kObjects = 1000;

void BM_EngineFrame1000Updates(benchmark::State& state) {
    qv::HeadlessRunner runner;
    for (int i = 0; i < kObjects; ++i)
        qv::GameObject::Create("Spinner" + std::to_string(i)).AddComponent<Spinner>();
    runner.Frame();
    for (auto _ : state) runner.Frame();
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_EngineFrame1000Updates);

void BM_BareLoop1000Updates(benchmark::State& state) {
    qv::HeadlessRunner runner;
    std::vector<qv::Component*> comps;
    for (int i = 0; i < kObjects; ++i)
        comps.push_back(&qv::GameObject::Create("Spinner" + std::to_string(i)).AddComponent<Spinner>());
    for (auto _ : state) {
        for (auto* c : comps) c->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_BareLoop1000Updates);
}  // namespace

BENCHMARK_MAIN();
