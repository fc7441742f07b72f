/*
 * Steps the engine by a fixed frame length, turning a requested time into a whole number of
 * frames.
 */
#include "platform/app/HeadlessRunner.h"

#include <cmath>

namespace qv {

HeadlessRunner::HeadlessRunner(double frameTime, EngineOptions options)
    : engine_(options), frameTime_(frameTime) {}

void HeadlessRunner::Frames(long long n) {
    for (long long i = 0; i < n; ++i) Frame();
}

void HeadlessRunner::Run(double seconds) {
    long long n = static_cast<long long>(std::llround(seconds / frameTime_));
    Frames(n);
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    // Rounded up where Run rounds to the nearest: 0.02 s at 1/60 is 1.2 frames, so 2 here and 1
    // there.
    long long n = static_cast<long long>(std::ceil(maxSeconds / frameTime_));
    for (long long i = 0; i < n; ++i) {
        if (done()) return true;
        Frame();
    }
    return done();
}

}  // namespace qv
