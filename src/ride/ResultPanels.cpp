/*
 * Provides the button effects and the ad rewards for both the level-complete and the try-again
 * panel. ShowRewardedVideo hands a callback to the plugin; when the callback runs, it pays and
 * then refreshes the panels it finds. The instances are looked up at that moment, not when the
 * video is requested, so a panel that is absent by then is skipped.
 */
#include "ride/ResultPanels.h"

#include "economy/CostsManager.h"
#include "platform/core/Application.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "plugin/core/PluginManager.h"
#include "ride/Audio.h"
#include "ride/LevelCompleteHandler.h"
#include "ride/tryAgainHandler.h"

namespace qv::ResultPanels {

void ButtonSound() {
    if (Audio* a = Audio::instance.get()) a->OnButtonClick(a->ButtonClip);
}

PluginManager* Plugin() {
    return PluginManager::Instance.get();
}

void PlayButtonOn(const Ref<GameObject>& button) {
    GameObject* b = button.get();
    if (!b) return;
    b->SetActive(true);
    Tweens::ScaleTo(b->transform(), Vector3::one(), 0.5f)->SetEase(Ease::OutBack);
}

TweenPtr PunchAnims(const Ref<GameObject>& button) {
    GameObject* b = button.get();
    if (!b) return nullptr;
    auto t = Tweens::PunchScale(b->transform(), {0.2f, 0.2f, 0}, 1.0f);
    // A count of -1 loops without end, so the caller has to keep the returned tween and pass it to
    // StopPulse.
    t->SetLoops(-1, LoopType::Restart);
    return t;
}

void StopPulse(TweenPtr& pulse, const Ref<GameObject>& button) {
    if (pulse) {
        pulse->Kill();
        pulse = nullptr;
        // A punch killed midway leaves the scale where it was, say 1.1, so it is put back to one.
        // With no pulse running the scale isn't touched.
        if (GameObject* b = button.get()) b->transform().SetLocalScale(Vector3::one());
    }
}

void SetInteractable(const Ref<GameObject>& button, bool on) {
    if (GameObject* b = button.get())
        if (Button* btn = b->GetComponent<Button>()) btn->interactable = on;
}

void DoubleRewardCallback(bool) {
    // Pays in every case: the double reward is the panel's promise, the video only its price.
    if (tryAgainHandler* fail = tryAgainHandler::instance.get()) {
        // The try-again panel earns a flat 100 here, while the level-complete panel pays its own
        // reward in DoubleRewardCal.
        CostsManager::AddCash(100);
        if (auto* pm = Plugin()) pm->ShowToast("Reward Cash Added Succesfully");
        fail->UpdateLFCash();
        fail->DoubleRewardInterOff();
    }
    if (LevelCompleteHandler* done = LevelCompleteHandler::instance.get()) done->DoubleRewardCal();
}

void FreeCashCallback(bool watched) {
    // Unlike the double reward, this one depends on the result and pays nothing on false.
    if (!watched) return;
    // Paid first, so that the balances refreshed below include it.
    CostsManager::AddCash(500);
    if (auto* pm = Plugin()) pm->ShowToast("500 Cash Added Successfully");
    // Calling an empty std::function throws, and this one is empty unless the menu has installed
    // it.
    if (MenuHandlerCashUpdate) MenuHandlerCashUpdate();
    if (tryAgainHandler* fail = tryAgainHandler::instance.get()) fail->UpdateLFCash();
    if (LevelCompleteHandler* done = LevelCompleteHandler::instance.get()) done->UpdateLCTotalCash();
}

void ShowRewardedVideo(void (*callback)(bool)) {
    // One show request: setting the callback shows the video too; a second request would find the video
    // already taken and report that none is loaded.
    if (auto* pm = Plugin()) pm->ShowRewardVideoWithCallback(callback);
}

void Like(const char* offlineToast) {
    auto* pm = Plugin();
    // Offline, the toast takes the place of the page; without a plugin neither appears.
    if (pm && pm->isInternetAvailable)
        Application::OpenURL(
            Settings::GetString("LevelCompleteHandler.SocialPageURL", "https://www.facebook.com/vorlint"));
    else if (pm)
        pm->ShowToast(offlineToast);
}

}  // namespace qv::ResultPanels
