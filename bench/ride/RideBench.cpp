// One ride frame headless: a physics step with the vehicle, the rider's ragdoll and the course, plus every
// component's update (ride controller, cameras, controls, props), next to the bare physics step of the same
// scene in the same run. Items per second is frames (or steps) per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "RideScene.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/PlayerPrefs.h"

namespace {
using namespace qv;

// The headless runner with a frame length the caller chooses.
struct Runner {
    HeadlessRunner runner{0.02};
    void Frame(double dt) {
        runner.SetFrameTime(dt);
        runner.Frame();
    }
};

// The ragdoll tumbles for a few seconds; the ride is started again after this many frames so every
// measured frame has it moving.
constexpr int kFramesPerRide = 100;

void Measure(benchmark::State& state, bool wholeFrame) {
    auto r = std::make_unique<Runner>();
    if (!bench::RideToRagdoll(*r, r->runner.engine())) {
        state.SkipWithError("the ride never reached its ragdoll");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        if (++n % kFramesPerRide == 0) {
            state.PauseTiming();
            r.reset();  // one engine at a time
            r = std::make_unique<Runner>();
            bench::RideToRagdoll(*r, r->runner.engine());
            state.ResumeTiming();
        }
        if (wholeFrame)
            r->Frame(0.02);  // one fixed step per frame
        else
            PhysicsWorld::Of(r->runner.engine().activeScene()).Step(0.02f);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BarePhysicsStep(benchmark::State& state) {
    Measure(state, false);
}
void BM_RideFrame(benchmark::State& state) {
    Measure(state, true);
}

BENCHMARK(BM_BarePhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RideFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // A throwaway data folder: the ride reads and writes preferences.
    const std::string dir =
        std::filesystem::temp_directory_path() / ("quorvanta-ride-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    qv::DataPath::SetPersistentDataPath(dir);
    qv::PlayerPrefs::Open(dir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qv::PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
    return 0;
}
