#include "plugin/core/MainThread.h"

#include <exception>

#include "platform/core/Log.h"

namespace qv {
namespace {
template <class F>
void RunGuarded(F&& f) {
    // A failing entry is logged and dropped; the queue goes on with the next one.
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("MainThread: queued call failed: ") + e.what());
    } catch (...) {
        Debug::LogError("MainThread: queued call failed");
    }
}
}  // namespace

void MainThread::Call(Function Func, std::any Parameter) {
    std::lock_guard lock(callsLock);
    calls.push_back(CallInfo{std::move(Func), std::move(Parameter)});
}

void MainThread::Call(Func func) {
    std::lock_guard lock(functionsLock);
    functions.push_back(std::move(func));
}

void MainThread::Start() {
    {
        std::lock_guard lock(callsLock);
        calls = {};
    }
    {
        std::lock_guard lock(functionsLock);
        functions = {};
    }
    StartCoroutine(Runner());
}

Routine MainThread::Runner() {
    for (;;) {
        co_await Seconds(0.01);
        RunPass();
    }
}

void MainThread::RunPass() {
    // The first entry is read under the lock and run without it: appends only add at the end (a deque
    // keeps references to its elements on push_back), and only this runner removes entries.
    for (;;) {
        const CallInfo* entry;
        {
            std::lock_guard lock(callsLock);
            if (calls.empty()) break;
            entry = &calls.front();
        }
        RunGuarded([entry] {
            if (entry->func) entry->Execute();
        });
        std::lock_guard lock(callsLock);
        calls.pop_front();
    }
    for (;;) {
        const Func* entry;
        {
            std::lock_guard lock(functionsLock);
            if (functions.empty()) break;
            entry = &functions.front();
        }
        RunGuarded([entry] {
            if (*entry) (*entry)();
        });
        std::lock_guard lock(functionsLock);
        functions.pop_front();
    }
}

size_t MainThread::pendingCount() {
    size_t n;
    {
        std::lock_guard lock(callsLock);
        n = calls.size();
    }
    std::lock_guard lock(functionsLock);
    return n + functions.size();
}

}  // namespace qv
