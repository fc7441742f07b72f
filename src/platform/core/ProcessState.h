#pragma once
// Process-wide mutable state (run state such as the clock, input, pending lines, counters and settings that
// a run may change) registers how to return to its start value, once, next to its definition. Every new
// Engine resets all of it before anything else, so each run (and each test) starts alike, whatever ran
// before in the same process.
//
//   namespace { const ProcessStateReset resetLines("DebugLines", [] { DebugLines::Clear(); }); }
//
// What the host sets up before it makes the engine (screen size, data folders, the preference store) is
// configuration, not run state, and does not register.
#include <functional>
#include <string>
#include <vector>

namespace qv {

class ProcessState {
public:
    using Reset = std::function<void()>;
    // A second registration under the same name replaces the first.
    static void Register(const std::string& name, Reset reset);
    // Runs every reset in registration order.
    static void ResetAll();
    static std::vector<std::string> Names();
};

// Registers a reset at static initialisation.
struct ProcessStateReset {
    ProcessStateReset(const std::string& name, ProcessState::Reset reset) {
        ProcessState::Register(name, std::move(reset));
    }
};

}  // namespace qv
