#pragma once
// Work the start-up waits for before it loads the first scene (the house-ad loaders register one when a
// setting asks for them). The step calls `done` once when it has finished; while it runs, other requests
// to go on to the next scene are held, so the first scene is loaded once, after the step.
#include <functional>

#include "platform/core/ScopedService.h"

namespace qv {

class StartupStep {
public:
    virtual ~StartupStep() = default;
    virtual void Run(std::function<void()> done) = 0;

    // The installed step (ScopedService<StartupStep>::Install(*this)), or nullptr.
    static StartupStep* Instance() { return ScopedService<StartupStep>::Current(); }
};

}  // namespace qv
