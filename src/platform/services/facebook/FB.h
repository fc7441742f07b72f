#pragma once
// The Facebook SDK as a game starts it: Init with a completion, then app activation. Sign-in, the Graph
// API and sharing join this stand-in with the Facebook gateway.
#include <functional>

namespace qv::facebook {

class FB {
public:
    // Initialises the SDK; `onInit` runs once it is ready (at once on the desktop).
    static void Init(const std::function<void()>& onInit);
    static bool IsInitialized();
    static void ActivateApp();
    static void Reset();
};

}  // namespace qv::facebook
