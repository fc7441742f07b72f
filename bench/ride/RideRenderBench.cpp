// A ride frame of the Beach world (course, props, vehicle, ragdoll, the control canvas) drawn at 1280x720,
// printed next to the same frame run headless in the same process.
// Run under `xvfb-run -a -s "-screen 0 1920x1920x24"` for Mesa's software renderer.
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "RideScene.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/WindowRunner.h"
#include "platform/render/Screen.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/PlayerPrefs.h"
#include "support/FrameTiming.h"

namespace {
using namespace qv;
using Result = bench::FrameResult;
using bench::MeasureFrames;

// Gives the headless runner the Frame(double) call that bench::RideToRagdoll expects of its
// runner; Window below offers the same, so one function rides both to the ragdoll. The length is
// set before the frame runs, since HeadlessRunner::Frame takes none itself.
struct Headless {
    HeadlessRunner runner{0.02};
    void Frame(double dt) {
        runner.SetFrameTime(dt);
        runner.Frame();
    }
};
// Borrows the WindowRunner, which must outlive it. Events are pumped inside Frame, so their cost
// counts in the drawn time.
struct Window {
    WindowRunner& w;
    void Frame(double dt) {
        w.PumpEvents();
        w.Frame(dt);
    }
};
}  // namespace

int main(int argc, char** argv) {
    // Text that is no number reads as 0 and is raised to 1, as is -5, so the mean never divides by
    // zero frames.
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const std::string dir =
        std::filesystem::temp_directory_path() / ("quorvanta-ride-render-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    DataPath::SetPersistentDataPath(dir);
    PlayerPrefs::Open(dir);

    Screen::SetResolution(1280, 720);
    // Declared outside the block because the ratio needs it later; the block's end destroys the
    // headless engine before the window's is opened.
    Result headless{};
    {
        Headless h;
        if (!bench::RideToRagdoll(h, h.runner.engine())) {
            std::printf("headless  : the ride never reached its ragdoll\n");
            return 1;
        }
        headless = MeasureFrames(frames, [&] { h.Frame(1.0 / 50); });
    }
    std::printf("headless  : ride frame on Beach, %d frames: mean %.2f ms, best %.2f ms\n", frames,
                headless.meanMs, headless.bestMs);

    WindowRunner window;
    const WindowRunner::Options o = bench::BenchWindowOptions();
    std::string error;
    if (!window.Open(o, &error)) {
        std::printf("rendered  : skipped (%s)\n", error.c_str());
    } else {
        Window w{window};
        bench::RideToRagdoll(w, window.engine());
        // Waits for the drawing queued during the ride, which the first timed frame would
        // otherwise pay for.
        glFinish();
        Result drawn = MeasureFrames(frames, [&] {
            w.Frame(1.0 / 50);
            glFinish();  // count the software rasteriser's work in the frame
        });
        std::printf("rendered  : ride frame at %dx%d on \"%s\", %d frames: mean %.2f ms, best %.2f ms\n",
                    window.drawableWidth(), window.drawableHeight(), window.glRenderer().c_str(), frames,
                    drawn.meanMs, drawn.bestMs);
        // With 2 ms headless and 10 ms rendered this prints 5.0 and 8.00 ms; the difference also
        // holds event pumping.
        std::printf("ratio     : rendered / headless = %.1f (drawing costs %.2f ms a frame)\n",
                    drawn.meanMs / headless.meanMs, drawn.meanMs - headless.meanMs);
    }
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
    return 0;
}
