/*
 * Pays the welcome gift on a button press and records it in the stored FirstBonus value, which
 * MenuManager::Start reads when it decides whether to open the pop-up. The language pop-up is
 * hidden while this object is enabled and comes back through OnDisable, so the click handler need
 * not restore it.
 */
#include "showroom/FirstBonus.h"

#include "economy/CostsManager.h"
#include "platform/core/Tween.h"
#include "platform/storage/PlayerPrefs.h"
#include "plugin/core/PluginManager.h"
#include "plugin/social/GPGSIds.h"
#include "showroom/GameSound.h"
#include "showroom/MenuHandler.h"
#include "showroom/TypedText.h"

using namespace qv;

void FirstBonus::Start() {
    PopIn(anims);
}
void FirstBonus::OnEnable() {
    MenuHandler::SetLanguagePopUp(false);
}
void FirstBonus::OnDisable() {
    MenuHandler::SetLanguagePopUp(true);
}

void FirstBonus::OnCliaimClick() {
    // A second press before the pop-up is gone (or a stale button) pays nothing more.
    if (PlayerPrefs::GetInt("FirstBonus") == 1) {
        gameObject().SetActive(false);
        return;
    }
    GameSound::Click();
    CostsManager::AddCash(Cash);
    auto* pm = PluginManager::Instance.get();
    if (pm) pm->ShowToast(CashAddedText(200));
    if (pm) pm->UnlockAchievment(::GPGSIds::achievement_crazy_beginner);
    if (auto* menu = MenuHandler::instance.get()) menu->MenuHandlerCashUpdate();
    // Stored before the object is hidden, so a further press meets the check at the top and ends
    // without paying.
    PlayerPrefs::SetInt("FirstBonus", 1);
    gameObject().SetActive(false);
}
