// Frame time of a world scene (by default the busiest, "City") with its props and with its props switched
// off, next to the Demo scene, all measured in the same run: headless (the engine's and the physics' cost)
// and drawn at 1280x720 (under `xvfb-run -a -s "-screen 0 1920x1920x24"`: Mesa's software renderer), each
// with its draws and the process's CPU time a frame.
//
//   xvfb-run -a -s "-screen 0 1920x1920x24" build/normal/bench/worlds/qv_worlds_bench [frames] [world] [only]
//
// `only` (0 Demo, 1 the world, 2 the world without props) draws that case alone, once. bench/worlds/run.sh
// sets the world against the Demo as the engine drew it before the worlds existed, too.
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/app/HeadlessRunner.h"
#include "platform/app/WindowRunner.h"
#include "platform/core/Engine.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Settings.h"
#include "support/FrameTiming.h"

namespace {
using namespace qv;
using Result = bench::FrameResult;
using bench::MeasureFrames;

struct Case {
    const char* label;
    std::string scene;
    bool props;
};

void Prepare(const Case& c) {
    Settings::Override("WorldBuilder.props", c.props ? "true" : "false");
    // Every case at the best shadow tier: a tier picked from the frame times at start would differ from
    // case to case on a busy machine.
    Settings::Override("Render.shadowQuality", "high");
}

Result Headless(const Case& c, int warmup, int frames) {
    Prepare(c);
    Screen::SetResolution(1280, 720);
    HeadlessRunner runner;
    runner.engine().LoadSceneNow(c.scene);
    runner.Frames(warmup);
    return MeasureFrames(frames, [&] { runner.Frame(); });
}

// The process's CPU time (the rasteriser threads' work too, which a machine busy with other work does not
// stretch as it stretches wall time).
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

Result Drawn(const Case& c, int warmup, int frames, std::string* renderer, bool* ok, RenderStats* stats,
             double* cpuMs) {
    Prepare(c);
    WindowRunner window;
    const WindowRunner::Options o = bench::BenchWindowOptions();
    std::string error;
    if (!window.Open(o, &error)) {
        *ok = false;
        *renderer = error;
        return {};
    }
    *renderer = window.glRenderer();
    window.engine().LoadSceneNow(c.scene);
    for (int i = 0; i < warmup; ++i) window.Frame(1.0 / 60);
    glFinish();
    const double cpu0 = ProcessCpuMs();
    Result r = MeasureFrames(frames, [&] {
        window.PumpEvents();
        window.Frame(1.0 / 60);
        glFinish();  // count the software rasteriser's work in the frame
    });
    *cpuMs = (ProcessCpuMs() - cpu0) / frames;
    *stats = window.sceneRenderer().stats();
    return r;
}
}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    std::string world = argc > 2 ? argv[2] : "City";
    // `only` draws one case once (0 Demo, 1 the world, 2 the world without props): for a profiler or an
    // instruction counter that looks at the whole process.
    const int only = argc > 3 ? std::atoi(argv[3]) : -1;
    // A throw-away data folder: the bench must not touch a player's progress.
    std::string dir = "/tmp/quorvanta-bench-worlds";
    std::system(("mkdir -p " + dir).c_str());
    DataPath::SetPersistentDataPath(dir);
    PlayerPrefs::Open(dir);
    const Case cases[] = {{"Demo", "Demo", true}, {"world", world, true}, {"world, no props", world, false}};
    // The cases take turns over several rounds and each keeps its best round, so a machine busy with other
    // work for a moment does not make one case look slower than another.
    constexpr int kRounds = 3;
    Result headless[3], drawn[3];
    RenderStats stats[3];
    double cpu[3] = {1e9, 1e9, 1e9};  // the best round's CPU time a drawn frame
    for (auto& r : headless) r.meanMs = r.bestMs = 1e9;
    for (auto& r : drawn) r.meanMs = r.bestMs = 1e9;
    auto keep = [](Result& into, Result r) {
        into.meanMs = std::min(into.meanMs, r.meanMs);
        into.bestMs = std::min(into.bestMs, r.bestMs);
    };
    std::string renderer;
    bool ok = true;
    if (only >= 0 && only < 3) {
        double cpuMs = 0;
        Result r = Drawn(cases[only], 10, frames, &renderer, &ok, &stats[only], &cpuMs);
        std::printf("%s drawn: mean %6.2f ms, best %6.2f ms, CPU %6.2f ms\n", cases[only].label, r.meanMs,
                    r.bestMs, cpuMs);
        PlayerPrefs::Close();
        return 0;
    }
    for (int round = 0; round < kRounds; ++round)
        for (int i = 0; i < 3; ++i) {
            keep(headless[i], Headless(cases[i], 10, frames));
            double cpuMs = 0;
            if (ok) keep(drawn[i], Drawn(cases[i], 10, frames, &renderer, &ok, &stats[i], &cpuMs));
            if (ok) cpu[i] = std::min(cpu[i], cpuMs);
        }
    std::printf("%d frames each, best of %d rounds; world \"%s\"\n", frames, kRounds, world.c_str());
    for (int i = 0; i < 3; ++i) {
        std::printf("%-16s headless: mean %6.2f ms, best %6.2f ms", cases[i].label, headless[i].meanMs,
                    headless[i].bestMs);
        if (ok)
            std::printf(
                " | drawn 1280x720: mean %6.2f ms, best %6.2f ms, CPU %6.2f ms  (%d draws, %d in view, %d "
                "triangles, %d shadow casters, %d partly shadowed, opaque by box %s)",
                drawn[i].meanMs, drawn[i].bestMs, cpu[i], stats[i].drawCalls, stats[i].instances,
                stats[i].triangles, stats[i].shadowCasters, stats[i].partlyShadowed,
                stats[i].nearestPointOrder ? "nearest points" : "centres");
        std::printf("\n");
    }
    if (ok) {
        std::printf("renderer        : %s\n", renderer.c_str());
        std::printf(
            "ratio           : world / Demo drawn today = %.2f (bench/worlds/run.sh adds the Demo as drawn "
            "before the worlds)\n",
            drawn[1].meanMs / drawn[0].meanMs);
        std::printf("CPU ratio       : world / Demo drawn = %.2f, world without props / Demo = %.2f\n",
                    cpu[1] / cpu[0], cpu[2] / cpu[0]);
        std::printf("props cost      : %.2f ms a drawn frame, %.2f ms headless\n",
                    drawn[1].meanMs - drawn[2].meanMs, headless[1].meanMs - headless[2].meanMs);
    } else {
        std::printf("drawn           : skipped (%s)\n", renderer.c_str());
    }
    PlayerPrefs::Close();
    return 0;
}
