#pragma once
// The ad network's presence in the game window: draws the full-screen ad on top of everything (with
// its close button and, for a rewarded video, the countdown to the reward), draws the visible banners
// at their sizes and positions, runs the countdown on real time (ads play on while the game is paused),
// and turns the engine's pause and focus callbacks into the SDK's app-state notifications.
#include "platform/core/Component.h"

namespace qv::ads {

class AdOverlayPresenter : public Component {
public:
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

private:
    void Redraw();
    bool paused_ = false;
    bool focused_ = true;
    struct Views;
    Views* views_ = nullptr;
};

}  // namespace qv::ads
