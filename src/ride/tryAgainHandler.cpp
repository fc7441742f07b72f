/*
 * Runs the failed-ride panel: enabling it pays and animates, Start reports the page and asks for
 * the ad, and the buttons lead to another scene, a video or a share. Much of the panel work is
 * shared through ResultPanels; this class keeps the widgets and the running pulse.
 */
#include "ride/tryAgainHandler.h"

#include "economy/CostsManager.h"
#include "platform/core/SceneManager.h"
#include "plugin/core/PluginManager.h"
#include "ride/ResultPanels.h"

namespace qv {

using namespace ResultPanels;

void tryAgainHandler::OnEnable() {
    PopIn(anims);
    // Paid on every enable, and before UpdateLFCash so that the total shown includes the 100.
    CostsManager::AddCash(100);
    UpdateLFCash();
    QV_INVOKE(PlayButtonOn, 1.0f);
}

void tryAgainHandler::Start() {
    // The pulse waits 2 s and is scheduled only if the button is active by now.
    if (DoubleRewardButton && DoubleRewardButton->activeSelf()) QV_INVOKE(PunchAnims, 2.0f);
    instance = this;
    if (auto* pm = Plugin()) {
        pm->SetReachedPage(Page::Level_Failed);
        pm->ShowLevelFailedInterstitialAd();
    }
}

void tryAgainHandler::PlayButtonOn() {
    ResultPanels::PlayButtonOn(PlayButton);
}
void tryAgainHandler::PunchAnims() {
    pulse_ = ResultPanels::PunchAnims(DoubleRewardButton);
}

void tryAgainHandler::UpdateLFCash() {
    if (Text* t = TotalCash.get()) t->text = std::to_string(CostsManager::GetAvaliableCash());
}

void tryAgainHandler::DoubleRewardInterOff() {
    SetInteractable(DoubleRewardButton, false);
}

void tryAgainHandler::OnTryAgainNext() {
    ButtonSound();
    SceneManager::LoadScene("VehicleSelection");
}

void tryAgainHandler::OnHomeClick() {
    ButtonSound();
    SceneManager::LoadScene("menu");
}

void tryAgainHandler::OnDoubleRewardClick() {
    ButtonSound();
    ShowRewardedVideo(&DoubleRewardCallback);
    // Two cases: a running pulse is stopped here, and after a click within the first 2 s the pulse
    // still pending is cancelled below.
    StopPulse(pulse_, DoubleRewardButton);
    CancelInvoke("PunchAnims");
}

void tryAgainHandler::OnFreeCashClick() {
    ButtonSound();
    ShowRewardedVideo(&FreeCashCallback);
}

void tryAgainHandler::OnMoreGamesClick() {
    if (auto* pm = Plugin()) pm->MoreGames();
}
void tryAgainHandler::FShare() {
    if (auto* pm = Plugin()) pm->NativeShare(NativeShare::FACEBOOK);
}
void tryAgainHandler::FLike() {
    Like("Network Unavaliable");
}

}  // namespace qv
