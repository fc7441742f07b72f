/*
 * Switches the ride's panels on and off and silences the ride's audio to match. Both result calls
 * share EndRide, which runs before their panel opens; panels left unassigned are skipped.
 */
#include "ride/UIHandler.h"

#include "ride/Audio.h"
#include "ride/PlayerMove.h"

namespace qv {

void UIHandler::Start() {
    // CameraShift is static and outlives a scene, so each level start has to clear it.
    PlayerMove::CameraShift = false;
    instance = this;
    if (MoreGames_NewSetup) MoreGames_NewSetup->SetActive(false);
}

// Works as a toggle: a call while the panel is open only closes it.
void UIHandler::CallPauseBG() {
    GameObject* pause = PauseBg.get();
    if (!pause) return;
    if (pause->activeSelf()) {
        pause->SetActive(false);
        return;
    }
    pause->SetActive(true);
    if (Audio* a = Audio::instance.get())
        if (AudioSource* v = a->VehicleSound.get()) v->volume = 0.0f;
    Audio::SetMasterVolume(0.0f);
}

void UIHandler::EndRide() {
    // The more-games slider wakes up with the result panel.
    if (GameObject* slider = sliderMenuAd_Script.get()) {
        slider->SetActive(true);
        // Activating an object leaves components that were disabled one by one still off, so each
        // is enabled too.
        for (auto& c : slider->components()) c->SetEnabled(true);
    }
    if (Audio* a = Audio::instance.get()) {
        Audio::ClearClip(a->MenuGamePlay);
        Audio::ClearClip(a->VehicleSound);
    }
}

void UIHandler::CallLevelCompleteBg() {
    ++levelCompleteCalls;
    EndRide();
    if (LevelComplete) LevelComplete->SetActive(true);
}

void UIHandler::CallTryAgainBg() {
    ++tryAgainCalls;
    EndRide();
    if (TryAgain) TryAgain->SetActive(true);
}

void UIHandler::CallRatePopUp() {
    if (RateBg) RateBg->SetActive(true);
}
void UIHandler::CallSharePopUp() {
    if (ShareBg) ShareBg->SetActive(true);
}

}  // namespace qv
