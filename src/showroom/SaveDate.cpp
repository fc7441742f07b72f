/*
 * Sets up the unlock deadlines in Start, then asks in every frame for each slot's time left and
 * shows it as text. The five claim handlers all run the same steps, which unlock nothing
 * themselves and lead to the VehicleSelection scene.
 */
#include "showroom/SaveDate.h"

#include "economy/AudioHooks.h"
#include "platform/core/SceneManager.h"

void SaveDate::Start() {
    SaveMinToUnlockTime();
    SaveHoursToUnlockTime();
    Save3daysToUnlockTime();
    Save7daysToUnlockTime();
    Save10daysToUnlockTime();
}

// One finished slot is enough to switch the badge on, and nothing here switches it off. The badge
// test comes before the label's bounds check, so a slot without a label still counts.
void SaveDate::Update() {
    for (int slot = 0; slot < static_cast<int>(Timers.size()); ++slot) {
        std::string text = CountdownText(slot, TimeLeft(slot));
        if (text == ClaimText)
            if (auto* badge = _exclamationmark.get()) badge->SetActive(true);
        if (slot < static_cast<int>(_timerDispplay_txt.size()))
            if (auto* label = _timerDispplay_txt[slot].get()) label->text = text;
    }
}

void SaveDate::FreeVehicle_open() {
    if (auto* popup = _freeVehicle_popup.get()) popup->SetActive(true);
}

void SaveDate::backBtn() {
    if (auto* popup = _freeVehicle_popup.get()) popup->SetActive(false);
}

void SaveDate::Claim() {
    if (auto* p = LanguagePopUp.get()) p->SetActive(false);
    if (auto* p = _freeVehicle_popup.get()) p->SetActive(false);
    AudioHooks::PlayButtonClick();
    qv::SceneManager::LoadScene("VehicleSelection");
    // Runs after LoadScene, as in MenuHandler::PlayButtonClick, and so needs this scene's objects
    // to outlast that call.
    if (auto* l = Loading.get()) l->SetActive(true);
    AudioHooks::MuteMusic();
}

void SaveDate::ToiletVehicle_Claimed() {
    Claim();
}
void SaveDate::Skartboard_Claimed() {
    Claim();
}
void SaveDate::Jcb_Claimed() {
    Claim();
}
void SaveDate::GoKart_Claimed() {
    Claim();
}
void SaveDate::Dashcar_Claimed() {
    Claim();
}
