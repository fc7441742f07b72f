#pragma once
// What the frame benchmarks share: timing a number of frames (mean and best, in milliseconds) and opening
// the hidden 1280x720 window they draw in (run them under xvfb-run for Mesa's software renderer).
#include <algorithm>
#include <chrono>
#include <string>

#include "platform/app/WindowRunner.h"

namespace qv::bench {

struct FrameResult {
    double meanMs = 0, bestMs = 0;
};

template <class FrameFn>
FrameResult MeasureFrames(int frames, FrameFn frame) {
    using Clock = std::chrono::steady_clock;
    double total = 0, best = 1e9;
    for (int i = 0; i < frames; ++i) {
        auto t0 = Clock::now();
        frame();
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        total += ms;
        best = std::min(best, ms);
    }
    return {total / frames, best};
}

// The window every drawn benchmark uses: hidden, 1280x720, no vsync, fixed size.
inline WindowRunner::Options BenchWindowOptions() {
    WindowRunner::Options o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    o.vsync = false;
    o.resizable = false;
    return o;
}

}  // namespace qv::bench
