/*
 * Keeps one mutex-guarded list of named reset callbacks for the whole process, adds the core's own
 * resets during static initialisation, and runs them all on request.
 */
#include "platform/core/ProcessState.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace qv {
namespace {
struct Entry {
    std::string name;
    ProcessState::Reset reset;
};
struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;
};
// Built on first use, so static initialisers in other source files can register in whatever order
// they run.
Registry& Get() {
    static Registry r;
    return r;
}

// The core's own run state.
const ProcessStateReset resetTime("Time", [] { Time::Reset(); });
const ProcessStateReset resetSceneEvents("SceneManager events", [] {
    SceneManager::sceneLoaded.Clear();
    SceneManager::sceneUnloaded.Clear();
});
const ProcessStateReset resetApplication("Application run state", [] { Application::ResetForTests(); });
}  // namespace

void ProcessState::Register(const std::string& name, Reset reset) {
    Registry& r = Get();
    std::lock_guard lock(r.mutex);
    auto it =
        std::find_if(r.entries.begin(), r.entries.end(), [&](const Entry& e) { return e.name == name; });
    // A replaced reset keeps its original place in the running order.
    if (it != r.entries.end())
        it->reset = std::move(reset);
    else
        r.entries.push_back({name, std::move(reset)});
}

void ProcessState::ResetAll() {
    // The resets run from a copy, after the lock is released. A reset that calls Register would
    // otherwise lock the same non-recursive mutex twice.
    std::vector<Entry> entries;
    {
        Registry& r = Get();
        std::lock_guard lock(r.mutex);
        entries = r.entries;
    }
    for (auto& e : entries) e.reset();
}

std::vector<std::string> ProcessState::Names() {
    Registry& r = Get();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    for (auto& e : r.entries) out.push_back(e.name);
    return out;
}

}  // namespace qv
