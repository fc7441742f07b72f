#include "ride/UIHandler.h"

#include "platform/core/GameObject.h"
#include "ride/Audio.h"
#include "ride/PlayerMove.h"

namespace qv {

void UIHandler::Start() {
    PlayerMove::CameraShift = false;
    instance = this;
    if (auto* g = MoreGames_NewSetup.get()) g->SetActive(false);
}

void UIHandler::CallPauseBG() {
    GameObject* p = PauseBg.get();
    if (!p) return;
    p->SetActive(!p->activeSelf());
}

void UIHandler::StopRideSounds() {
    if (auto* a = Audio::instance.get()) {
        Audio::ClearClip(a->MenuGamePlay);
        Audio::ClearClip(a->VehicleSound);
    }
}

void UIHandler::CallLevelCompleteBg() {
    ++levelCompleteCalls;
    StopRideSounds();
    if (auto* p = LevelComplete.get()) p->SetActive(true);
}

void UIHandler::CallTryAgainBg() {
    ++tryAgainCalls;
    StopRideSounds();
    if (auto* p = TryAgain.get()) p->SetActive(true);
}

void UIHandler::CallRatePopUp() {
    if (auto* p = RateBg.get()) p->SetActive(true);
}

void UIHandler::CallSharePopUp() {
    if (auto* p = ShareBg.get()) p->SetActive(true);
}

}  // namespace qv
