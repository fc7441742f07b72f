/*
 * Turns presses, from fingers or keys, into a steering direction and an accelerator level. Both
 * inputs go through the same pointer handlers and so share one state. A steering press takes
 * effect at once, while the accelerator only flips CanInc, and Update then raises or lowers the
 * level a little each frame.
 */
#include "ride/MobileControls.h"

#include "platform/input/Input.h"
#include "ride/Audio.h"
#include "ride/PlayerMove.h"
#include "ride/VehicleInst.h"

namespace qv {

void MobileControls::Start() {
    instance = this;
}

void MobileControls::Update() {
    if (keyboardDrivesButtons) ReadKeyboard();
    if (CanInc)
        ValInc();
    else
        ValDec();
}

void MobileControls::ReadKeyboard() {
    // The keys press and release the same buttons a finger would.
    if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::W)) AccPointerDown();
    if (Input::GetKeyUp(KeyCode::UpArrow) || Input::GetKeyUp(KeyCode::W)) AccPointerUp();
    if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::A)) LeftButtonPointerDown();
    if (Input::GetKeyUp(KeyCode::LeftArrow) || Input::GetKeyUp(KeyCode::A)) LeftButtonPointerUp();
    if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::D)) RightButtonPointerDown();
    if (Input::GetKeyUp(KeyCode::RightArrow) || Input::GetKeyUp(KeyCode::D)) RightButtonPointerUp();
}

void MobileControls::AccPointerDown() {
    // The sound is touched only with a vehicle present and CameraShift set; acceleration starts in
    // either case.
    if (auto* vi = VehicleInst::instance.get(); vi && PlayerMove::CameraShift) {
        vi->SetSoundToVeh();
        if (auto* a = Audio::instance.get())
            if (auto* s = a->VehicleSound.get()) s->volume = 1.0f;
    }
    CanInc = true;
}

void MobileControls::AccPointerUp() {
    CanInc = false;
}

void MobileControls::LeftButtonPointerDown() {
    LeftButtonPressed = true;
    SteerVal = -1.0f;
}

void MobileControls::RightButtonPointerDown() {
    RightButtonPressed = true;
    SteerVal = 1.0f;
}

void MobileControls::LeftButtonPointerUp() {
    LeftButtonPressed = false;
    SteerVal = 0.0f;
}

void MobileControls::RightButtonPointerUp() {
    RightButtonPressed = false;
    SteerVal = 0.0f;
}

// Per frame, not scaled by the frame time.
void MobileControls::ValInc() {
    if (val <= 1.0f) val += 0.007f;
}

void MobileControls::ValDec() {
    // The fall stops below 0.1 rather than at 0: from 0.11 one step gives 0.09, and the level
    // stays there. A level that was never raised stays at 0.
    if (val >= 0.1f) val -= 0.02f;
}

}  // namespace qv
