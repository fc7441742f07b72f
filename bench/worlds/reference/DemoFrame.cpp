// The Demo scene's frame at 1280x720 as the engine drew it before the worlds existed. Not part of this
// build: bench/worlds/run.sh compiles it inside that older tree (its own engine, renderer and Demo scene),
// whose interfaces it is written against, with this tree's frame timing (bench/support/FrameTiming.h).
//
//   DemoFrame [frames]   prints: Demo drawn: mean M ms, best B ms, CPU C ms
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/app/WindowRunner.h"
#include "platform/core/Engine.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/PlayerPrefs.h"
#include "support/FrameTiming.h"

namespace {
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
    using namespace qv;
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 120;
    // A throw-away data folder: the bench must not touch a player's progress.
    const std::string dir =
        (std::filesystem::temp_directory_path() / "quorvanta-bench-demo-reference").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DataPath::SetPersistentDataPath(dir);
    PlayerPrefs::Open(dir);
    WindowRunner window;
    std::string error;
    if (!window.Open(bench::BenchWindowOptions(), &error)) {
        std::printf("Demo drawn: skipped (%s)\n", error.c_str());
        return 1;
    }
    window.engine().LoadSceneNow("Demo");
    for (int i = 0; i < 10; ++i) window.Frame(1.0 / 60);
    glFinish();
    const double cpu0 = ProcessCpuMs();
    const bench::FrameResult r = bench::MeasureFrames(frames, [&] {
        window.PumpEvents();
        window.Frame(1.0 / 60);
        glFinish();  // count the software rasteriser's work in the frame
    });
    std::printf("Demo drawn: mean %6.2f ms, best %6.2f ms, CPU %6.2f ms\n", r.meanMs, r.bestMs,
                (ProcessCpuMs() - cpu0) / frames);
    PlayerPrefs::Close();
    return 0;
}
