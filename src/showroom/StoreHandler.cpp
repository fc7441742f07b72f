/*
 * Shows the cash balance and pays FreeCash when a rewarded video reports success. While the panel
 * is open the menu's language pop-up is switched off, and closing it switches the pop-up on again.
 * The balance itself lives in CostsManager; this panel and the other screens only display it.
 */
#include "showroom/StoreHandler.h"

#include "economy/CostsManager.h"
#include "platform/core/Tween.h"
#include "platform/ui/Text.h"
#include "plugin/core/PluginManager.h"
#include "ride/LevelCompleteHandler.h"
#include "ride/tryAgainHandler.h"
#include "showroom/GameSound.h"
#include "showroom/MenuHandler.h"
#include "showroom/MenuManager.h"
#include "showroom/TypedText.h"

using namespace qv;

void StoreHandler::Start() {
    instance = this;
}

void StoreHandler::OnEnable() {
    instance = this;
    if (auto* menu = MenuHandler::instance.get()) {
        MenuHandler::SetLanguagePopUp(false);
        menu->MenuHandlerCashUpdate();
    }
    OnStoreCashUpdate();
    PopIn(anims);
}

void StoreHandler::OnDisable() {
    if (MenuHandler::instance) MenuHandler::SetLanguagePopUp(true);
}

void StoreHandler::Update() {
    // Reading the balance every frame lets the label follow cash added by the callback, which does
    // not touch this panel.
    OnStoreCashUpdate();
}

void StoreHandler::OnStoreCashUpdate() {
    if (TotalText) TotalText->text = std::to_string(CostsManager::GetAvaliableCash());
}

void StoreHandler::OnFreCashClick() {
    auto* pm = PluginManager::Instance.get();
    if (!pm) return;
    // Built on the first click and reused. It captures nothing, so it does not depend on this
    // panel still existing.
    if (!callback_) {
        // The reward is paid even when the store has closed meanwhile; the displays that still exist follow.
        callback_ = [](bool result) {
            // A video that reports failure changes neither the cash nor the displays.
            if (!result) return;
            CostsManager::AddCash(FreeCash);
            if (auto* p = PluginManager::Instance.get()) p->ShowToast(CashAddedText(500));
            if (auto* menu = MenuHandler::instance.get()) menu->MenuHandlerCashUpdate();
            if (auto* lf = tryAgainHandler::instance.get()) lf->UpdateLFCash();
            if (auto* lc = LevelCompleteHandler::instance.get()) lc->UpdateLCTotalCash();
        };
    }
    pm->ShowRewardedVideoAd();
    pm->ShowRewardVideoWithCallback(callback_);
}

void StoreHandler::StoreBack() {
    GameSound::Click();
    gameObject().SetActive(false);
    MenuManager::SetMiniMoreGames(true);
}

void StoreHandler::OnMoreGamesClick() {
    if (auto* pm = PluginManager::Instance.get()) pm->MoreGames();
}
