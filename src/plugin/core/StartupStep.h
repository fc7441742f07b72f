#pragma once
// Work the start-up waits for before it loads the first scene (the house-ad loaders register one when a
// setting asks for them). The step calls `done` once when it has finished; while it runs, other requests
// to go on to the next scene are held, so the first scene is loaded once, after the step.
#include <functional>

namespace qv {

class StartupStep {
public:
    virtual ~StartupStep() = default;
    virtual void Run(std::function<void()> done) = 0;

    static StartupStep* Instance() { return instance_; }
    static void Register(StartupStep* step) { instance_ = step; }
    static void Unregister(StartupStep* step) {
        if (instance_ == step) instance_ = nullptr;
    }

private:
    static inline StartupStep* instance_ = nullptr;
};

}  // namespace qv
