#pragma once
// The app's foreground and background notifications, raised on the main thread when the state changes.
// The app is in the background while it is paused (minimised) or has lost the window focus.
#include "platform/core/Event.h"
#include "platform/services/ads/AdTypes.h"

namespace qv::ads {

class AppStateEventNotifier {
public:
    static inline Event<AppState> AppStateChanged;
    static AppState current() { return state_; }
    // Fed by the overlay presenter from the engine's pause and focus callbacks.
    static void Report(bool paused, bool focused);
    static void ResetForTests();

private:
    static inline AppState state_ = AppState::Foreground;
    static inline bool paused_ = false;
    static inline bool focused_ = true;
};

}  // namespace qv::ads
