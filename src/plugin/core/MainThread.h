#pragma once
// Hands work from other threads (ad SDK events, finished downloads) to the main thread. Two lists, each
// with its own lock, drained by a routine every 0.01 s of game time: at time scale 0 queued work waits
// until the game runs again. In each pass every CallInfo entry runs before any Func entry, each list in
// arrival order, and an entry queued by a running entry of the same list runs in the same pass.
#include <any>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/core/Component.h"

namespace qv {

class MainThread : public Component {
public:
    using Function = std::function<void(std::any)>;
    using Func = std::function<void()>;

    struct CallInfo {
        Function func;
        std::any parameter;
        void Execute() const { func(parameter); }
    };

    // Any thread.
    static void Call(Function Func, std::any Parameter);
    static void Call(Func func);

    // Entries queued before the component starts are dropped when it starts.
    void Start() override;

    // One pass of the runner (the routine calls it; exposed for the benchmark).
    static void RunPass();
    static size_t pendingCount();

private:
    Routine Runner();
    static inline std::deque<CallInfo> calls;
    static inline std::deque<Func> functions;
    static inline std::mutex callsLock;
    static inline std::mutex functionsLock;
};

}  // namespace qv
