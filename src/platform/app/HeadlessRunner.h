#pragma once
// Runs the engine without a window on a deterministic clock: every frame is `frameTime` seconds.
#include <functional>

#include "platform/core/Engine.h"

namespace qv {

class HeadlessRunner {
public:
    explicit HeadlessRunner(double frameTime = 1.0 / 60, EngineOptions options = {});
    Engine& engine() { return engine_; }
    double frameTime() const { return frameTime_; }
    void SetFrameTime(double dt) { frameTime_ = dt; }

    void Frame() { engine_.Frame(frameTime_); }
    void Frames(long long n);
    // Runs until `seconds` of real (unscaled) clock have passed.
    void Run(double seconds);
    // Runs until the predicate holds; false when `maxSeconds` passed first.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);
    void LoadScene(const std::string& name) { engine_.LoadSceneNow(name); }

private:
    Engine engine_;
    double frameTime_;
};

}  // namespace qv
