#pragma once
// The three on-screen driving buttons (accelerator, steer left, steer right) turned into the accelerator
// level `val` and the steering direction `SteerVal` that PlayerMove reads every physics step.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class MobileControls : public Component {
public:
    static inline Ref<MobileControls> instance;

    bool MobileControlsOn = true;
    float val = 0.0f;
    bool CanInc = false;
    float SteerVal = 0.0f;
    bool LeftButtonPressed = false;
    bool RightButtonPressed = false;
    // The keyboard drives the same buttons (arrows or WASD: up/W accelerates, left/A and right/D steer).
    bool keyboardDrivesButtons = true;

    void Start() override;
    void Update() override;

    void AccPointerDown();
    void AccPointerUp();
    void LeftButtonPointerDown();
    void RightButtonPointerDown();
    void LeftButtonPointerUp();
    void RightButtonPointerUp();
    void ValInc();
    void ValDec();
    void LeftSteerInc() {}
    void RightSteerInc() {}

private:
    void ReadKeyboard();
};

}  // namespace qv
