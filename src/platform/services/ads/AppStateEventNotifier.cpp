/*
 * Folds the engine's pause and focus flags into one app state and notifies listeners only when
 * that state flips.
 */
#include "platform/services/ads/AppStateEventNotifier.h"

#include "platform/core/ProcessState.h"
namespace qv::ads {

void AppStateEventNotifier::Report(bool paused, bool focused) {
    paused_ = paused;
    focused_ = focused;
    AppState next = (paused_ || !focused_) ? AppState::Background : AppState::Foreground;
    if (next == state_) return;
    // Stored first, so a handler that reads current() sees the new state. Pausing and then losing
    // focus raises Background once.
    state_ = next;
    AppStateChanged.Invoke(next);
}

void AppStateEventNotifier::ResetForTests() {
    AppStateChanged.Clear();
    state_ = AppState::Foreground;
    paused_ = false;
    focused_ = true;
}

namespace {
const ProcessStateReset resetAppState("AppStateEventNotifier",
                                      [] { AppStateEventNotifier::ResetForTests(); });
}  // namespace

}  // namespace qv::ads
