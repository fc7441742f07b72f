// Frame time of the showroom with all 22 vehicles on their plinths, next to the same hall with the
// vehicles taken out, each headless (the engine's own cost) and drawn at 1280x720, in one process.
// Run under `xvfb-run -a -s "-screen 0 1920x1920x24"` for Mesa's software renderer.
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "economy/CostsManager.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/WindowRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/PlayerPrefs.h"
#include "showroom/DailyBonus.h"
#include "support/FrameTiming.h"

namespace {
using namespace qv;
using Result = bench::FrameResult;
using bench::MeasureFrames;

// Loads the scene afresh on every call, so a full hall measured after an empty one has its
// vehicles back. The empty hall is the same scene with the vehicles destroyed, which leaves the
// hall itself equal in both cases.
void LoadShowroom(Engine& engine, bool withVehicles) {
    DailyBonus::PlayerInstFirst = false;  // no conversation: the same frame every time
    engine.LoadSceneNow("VehicleSelection");
    if (withVehicles) return;
    // Only root objects match: a child that happens to share a vehicle's name stays.
    for (const std::string& name : CostsManager::CarNames)
        for (GameObject* go : engine.AllObjects())
            if (!go->transform().parent() && go->name == name) Destroy(*go);
}

// Each call has its own runner, gone on return, so neither headless case carries over into the
// other. The warm-up frames run before the clock starts and keep loading costs out of the mean.
Result Headless(bool withVehicles, int warmup, int frames) {
    Screen::SetResolution(1280, 720);
    HeadlessRunner runner;
    LoadShowroom(runner.engine(), withVehicles);
    runner.Frames(warmup);
    std::printf("headless : %s: %zu objects\n", withVehicles ? "22 vehicles" : "empty hall",
                runner.engine().AllObjects().size());
    return MeasureFrames(frames, [&] { runner.Frame(); });
}

// Both drawn cases share the caller's window, and only the scene is reloaded between them.
Result Drawn(WindowRunner& window, bool withVehicles, int warmup, int frames) {
    LoadShowroom(window.engine(), withVehicles);
    for (int i = 0; i < warmup; ++i) window.Frame(1.0 / 60);
    glFinish();
    // GL calls may return before their drawing is done, so glFinish ends every timed frame;
    // without it the time would miss work still queued.
    return MeasureFrames(frames, [&] {
        window.PumpEvents();
        window.Frame(1.0 / 60);
        glFinish();
    });
}
}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const int warmup = 10;
    // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/quorvanta-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    DataPath::SetPersistentDataPath(folder);
    PlayerPrefs::Open(folder);

    Result emptyH = Headless(false, warmup, frames);
    Result fullH = Headless(true, warmup, frames);
    // The ratio is full over empty: 3 ms against 2 ms prints 1.50.
    std::printf("headless : empty hall %.2f ms (best %.2f), 22 vehicles %.2f ms (best %.2f), ratio %.2f\n",
                emptyH.meanMs, emptyH.bestMs, fullH.meanMs, fullH.bestMs, fullH.meanMs / emptyH.meanMs);

    WindowRunner window;
    const WindowRunner::Options o = bench::BenchWindowOptions();
    std::string error;
    // A window that cannot open still leaves the headless figures printed, and the program ends
    // with 0.
    if (!window.Open(o, &error)) {
        std::printf("rendered : skipped (%s)\n", error.c_str());
    } else {
        Result emptyD = Drawn(window, false, warmup, frames);
        Result fullD = Drawn(window, true, warmup, frames);
        std::printf(
            "rendered : %dx%d on \"%s\": empty hall %.2f ms (best %.2f), 22 vehicles %.2f ms (best %.2f), "
            "ratio %.2f\n",
            window.drawableWidth(), window.drawableHeight(), window.glRenderer().c_str(), emptyD.meanMs,
            emptyD.bestMs, fullD.meanMs, fullD.bestMs, fullD.meanMs / emptyD.meanMs);
    }
    PlayerPrefs::Close();
    // With an error code passed in, a failed removal does not throw for a file system error, so
    // cleanup cannot spoil a finished run.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
