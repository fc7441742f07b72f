/*
 * Starts the menu's music and pop-in, then picks one of two prompts from the stored FirstBonus
 * value. While it is 0 the gift pop-up is shown; otherwise the rate prompt is asked, so one start
 * never opens both.
 */
#include "showroom/MenuManager.h"

#include "platform/core/Tween.h"
#include "platform/storage/PlayerPrefs.h"
#include "showroom/GameSound.h"
#include "showroom/Rate.h"

using namespace qv;

void MenuManager::SetMiniMoreGames(bool on) {
    if (auto* m = instance.get())
        if (auto* slider = m->_miniMoreGames.get()) slider->SetActive(on);
}

void MenuManager::Start() {
    instance = this;
    // Writes the unclaimed state only when the key is missing, so a claim already stored as 1 is
    // kept.
    if (!PlayerPrefs::HasKey("FirstBonus")) PlayerPrefs::SetInt("FirstBonus", 0);
    GameSound::BGMusic(GameSound::Music::Menu);
    GameSound::MusicVolume(0.4f);
    PopIn(anims);
    if (PlayerPrefs::GetInt("FirstBonus") == 0) {
        if (auto* popup = FirstBonus.get()) popup->SetActive(true);
    } else if (auto* prompt = RatePopHandler::Instance.get()) {
        // The star prompt asks after the completed rides its configuration lists.
        prompt->ShowRatePopUp(PlayerPrefs::GetInt("LCCount"));
    }
}
