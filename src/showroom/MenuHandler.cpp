/*
 * Answers the main menu's buttons by switching panels on and off, loading the vehicle scene or
 * passing the request to PluginManager. Start publishes the static instance through which other
 * panels hide and restore the language pop-up. Panels and plugin are checked at each use, so a
 * missing one skips its own step and the rest still runs.
 */
#include "showroom/MenuHandler.h"

#include "economy/CostsManager.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "plugin/core/PluginManager.h"
#include "showroom/GameSound.h"
#include "showroom/MenuManager.h"

using namespace qv;

namespace {
void SetActive(const Ref<GameObject>& go, bool on) {
    if (auto* g = go.get()) g->SetActive(on);
}
}  // namespace

void MenuHandler::SetLanguagePopUp(bool on) {
    if (auto* m = instance.get()) SetActive(m->LanguagePopUp, on);
}

void MenuHandler::Start() {
    SetActive(LanguagePopUp, true);
    // A stored value other than 0 or 1 leaves the master volume as it was.
    if (PlayerPrefs::GetInt("Audio") == 0) GameSound::MasterVolume(0.0f);
    if (PlayerPrefs::GetInt("Audio") == 1) GameSound::MasterVolume(1.0f);
    // From here on the static SetLanguagePopUp, and FirstBonus when it refreshes the cash, reach
    // this menu.
    instance = this;
    MenuHandlerCashUpdate();
    if (auto* pm = PluginManager::Instance.get()) {
        pm->RequestRewardedVideoAd();
        pm->SetReachedPage(Page::Menu_Page);
    }
}

void MenuHandler::PlayButtonClick() {
    SetActive(LanguagePopUp, false);
    GameSound::Click();
    SceneManager::LoadScene("VehicleSelection");
    // This step and the next still act on the menu after LoadScene, so the scene must not be torn
    // down within that call.
    SetActive(Loading, true);
    GameSound::MuteMusic(true);
}

void MenuHandler::SettingsClick() {
    GameSound::Click();
    SetActive(SettingsBg, true);
    // SettingsHandler::HomeClick shows the slider again when the settings close.
    MenuManager::SetMiniMoreGames(false);
}

void MenuHandler::StoreClick() {
    GameSound::Click();
    SetActive(StoreBg, true);
    MenuManager::SetMiniMoreGames(false);
}

void MenuHandler::MenuRate() {
    SetActive(LanguagePopUp, false);
    GameSound::Click();
    SetActive(RateObj, true);
}

void MenuHandler::OnMoreGamesClick() {
    if (auto* pm = PluginManager::Instance.get()) pm->MoreGames();
}

void MenuHandler::AcheivementsClick() {
    GameSound::Click();
    if (auto* pm = PluginManager::Instance.get()) pm->ShowAcheivments();
}

void MenuHandler::LeaderBoardClick() {
    GameSound::Click();
    if (auto* pm = PluginManager::Instance.get()) pm->ShowLeaderboard();
}

void MenuHandler::OnGplusButtonClick() {
    if (auto* pm = PluginManager::Instance.get()) pm->GoogleSignIn();
}

// The label does not follow the balance by itself; code that pays cash calls this afterwards, as
// FirstBonus does.
void MenuHandler::MenuHandlerCashUpdate() {
    if (TotalCash) TotalCash->text = std::to_string(CostsManager::GetAvaliableCash());
}
