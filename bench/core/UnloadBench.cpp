// Unloading a scene of 2,000, 8,000 and 32,000 components next to building the same scene. The scene has
// trees of four objects (a root with three children); each object has a behaviour with the usual hooks and
// a renderable, so unloading exercises the component list, the routines, the objects' scene slots and the
// per-scene render registry. After the runs the time per doubling of the size is printed: about 2 means
// linear, about 4 quadratic.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/app/HeadlessRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Renderable.h"

namespace {

struct Behaviour : qv::Component {
    int calls = 0;
    void OnEnable() override { ++calls; }
    void OnDisable() override { ++calls; }
    void OnDestroy() override { ++calls; }
};

struct Mark : qv::Renderable {
    void Submit(qv::RenderQueue&) override {}
};

int gComponents = 0;

void BuildScene(qv::Scene& s) {
    int objects = gComponents / 2;
    for (int i = 0; i < objects; i += 4) {
        qv::GameObject& root = s.CreateGameObject("Tree" + std::to_string(i));
        root.AddComponent<Behaviour>();
        root.AddComponent<Mark>();
        for (int k = 1; k < 4 && i + k < objects; ++k) {
            qv::GameObject& leaf = qv::GameObject::Create("Leaf", &root.transform());
            leaf.AddComponent<Behaviour>();
            leaf.AddComponent<Mark>();
        }
    }
}

void Register() {
    static bool done = false;
    if (done) return;
    done = true;
    qv::SceneManager::RegisterScene("BenchFull", 9100, BuildScene);
    qv::SceneManager::RegisterScene("BenchEmpty", 9101, [](qv::Scene&) {});
}

void BM_BuildScene(benchmark::State& state) {
    Register();
    gComponents = static_cast<int>(state.range(0));
    qv::HeadlessRunner runner;
    for (auto _ : state) {
        state.PauseTiming();
        runner.LoadScene("BenchEmpty");
        state.ResumeTiming();
        runner.LoadScene("BenchFull");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UnloadScene(benchmark::State& state) {
    Register();
    gComponents = static_cast<int>(state.range(0));
    qv::HeadlessRunner runner;
    for (auto _ : state) {
        state.PauseTiming();
        runner.LoadScene("BenchFull");
        runner.Frame();  // every component started, as in play
        state.ResumeTiming();
        runner.LoadScene("BenchEmpty");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_BuildScene)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_UnloadScene)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->MinTime(0.3);

// Prints the usual table, then for each benchmark the growth per doubling between successive sizes.
class DoublingReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the summary lines follow the table without stray colour codes.
    DoublingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
            std::string name = r.run_name.function_name;
            long size = std::stol(r.run_name.args);
            times_[name][size] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (auto& [name, bySize] : times_) {
            std::printf("%s:", name.c_str());
            const std::pair<const long, double>* prev = nullptr;
            for (auto& entry : bySize) {
                std::printf("  %ld components %.3f ms", entry.first, entry.second);
                if (prev && prev->second > 0) {
                    double doublings =
                        std::log2(static_cast<double>(entry.first) / static_cast<double>(prev->first));
                    std::printf(" (x%.2f per doubling)",
                                std::pow(entry.second / prev->second, 1.0 / doublings));
                }
                prev = &entry;
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, std::map<long, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    DoublingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
