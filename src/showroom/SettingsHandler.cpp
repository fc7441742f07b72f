/*
 * Keeps three things in step when the sound is switched: the visible button, the stored Audio
 * value and the master volume. The stored value carries the choice over to MenuHandler::Start,
 * which applies it again when the menu starts. Opening the panel hides the language pop-up and
 * closing it brings that back.
 */
#include "showroom/SettingsHandler.h"

#include "platform/core/Application.h"
#include "platform/core/Tween.h"
#include "platform/storage/PlayerPrefs.h"
#include "plugin/core/PluginManager.h"
#include "showroom/GameSound.h"
#include "showroom/MenuHandler.h"
#include "showroom/MenuManager.h"

using namespace qv;

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
    if (auto* g = go.get()) g->SetActive(on);
}
}  // namespace

void SettingsHandler::OnEnable() {
    MenuHandler::SetLanguagePopUp(false);
    PopIn(anims);
    ShowSoundFace();
}

void SettingsHandler::OnDisable() {
    MenuHandler::SetLanguagePopUp(true);
}

void SettingsHandler::ShowSoundFace() {
    // The default of 1 shows the sound as on when nothing is stored; a value other than 0 or 1
    // leaves both buttons as they are.
    const int audio = PlayerPrefs::GetInt("Audio", 1);
    if (audio == 0) {
        SetActive(VolumeOff, true);
        SetActive(VolumeOn, false);
    } else if (audio == 1) {
        SetActive(VolumeOn, true);
        SetActive(VolumeOff, false);
    }
}

// Turns the sound off: the handler belongs to the button shown while sound is on, and
// OnMuteButtonClick is its reverse.
void SettingsHandler::OnVolumeOnClick() {
    SetActive(VolumeOff, true);
    SetActive(VolumeOn, false);
    PlayerPrefs::SetInt("Audio", 0);
    GameSound::MasterVolume(0.0f);
}

void SettingsHandler::OnMuteButtonClick() {
    SetActive(VolumeOn, true);
    SetActive(VolumeOff, false);
    PlayerPrefs::SetInt("Audio", 1);
    GameSound::MasterVolume(1.0f);
}

void SettingsHandler::OnCreditsClick() {
    GameSound::Click();
    SetActive(CreditsBg, true);
}

void SettingsHandler::MoreGamesClick() {
    GameSound::Click();
    if (auto* pm = PluginManager::Instance.get()) pm->MoreGames();
}

void SettingsHandler::OnPromoCodeClick() {
    GameSound::Click();
    // With no address set, the press only makes the click sound.
    if (!PrivacyPolicyURL.empty()) Application::OpenURL(PrivacyPolicyURL);
}

void SettingsHandler::HomeClick() {
    GameSound::Click();
    gameObject().SetActive(false);
    // Brings back the slider that MenuHandler::SettingsClick hid.
    MenuManager::SetMiniMoreGames(true);
}

// Being tied to enabling, the pop-in plays at each opening and not just the first.
void Credits::OnEnable() {
    PopIn(anims);
}
void Credits::OnCloseClick() {
    gameObject().SetActive(false);
}
