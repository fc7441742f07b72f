/*
 * Runs a timed round: isTimeStart gates the clock, Update ends the round, and the two end methods
 * stop the clock before showing a page and an ad. ShowPopup picks the visible page by object name,
 * and Time::timeScale doubles as the paused flag. Plugin calls are skipped when it is absent, so
 * the round works without ads.
 */
#include "samples/Dummy_GameManagerHandler.h"

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "plugin/core/PluginManager.h"

namespace qv {

void Dummy_GameManagerHandler::Start() {
    StartSteps();
}

void Dummy_GameManagerHandler::StartSteps() {
    isTimeStart = true;
    timeValue = 0;
    if (auto* pm = PluginManager::Instance.get()) pm->RequestInterstitial();
    // The scale is global and Pause leaves it at 0, so a new round must set it back.
    Time::timeScale = 1;
    ShowCoins();
    ShowTime();
}

void Dummy_GameManagerHandler::Update() {
    if (!isTimeStart) return;
    timeValue += Time::deltaTime;
    ShowTime();
    // GameCompleted clears isTimeStart, so the page and the ad come once per round.
    if (timeValue > kGameSeconds) GameCompleted();
}

void Dummy_GameManagerHandler::ShowTime() {
    char shown[16];
    // One decimal: 7.26 shows as 7.3. snprintf cuts anything longer than 15 characters instead of
    // overrunning.
    std::snprintf(shown, sizeof shown, "%.1f", static_cast<double>(timeValue));
    if (auto* t = text.get()) t->text = shown;
}

void Dummy_GameManagerHandler::ShowCoins(const std::string& shown) {
    if (auto* t = coins_text.get()) t->text = shown.empty() ? std::to_string(totalcoins) : shown;
}

void Dummy_GameManagerHandler::StartGame() {
    StartTimer();
    if (auto* pm = PluginManager::Instance.get()) pm->RequestInterstitial();
}

void Dummy_GameManagerHandler::StartTimer() {
    timeValue = 0;
    isTimeStart = true;
}

void Dummy_GameManagerHandler::StopTimer() {
    isTimeStart = false;
}

void Dummy_GameManagerHandler::GameCompleted() {
    StopTimer();
    ShowPopup("GameCompleted_UI");
    if (auto* pm = PluginManager::Instance.get()) pm->ShowLevelCompletedInterstitialAd();
}

void Dummy_GameManagerHandler::GameFailed() {
    StopTimer();
    ShowPopup("GameFailed_UI");
    if (auto* pm = PluginManager::Instance.get()) pm->ShowLevelFailedInterstitialAd();
}

void Dummy_GameManagerHandler::ShowInterstitialAd() {
    if (auto* pm = PluginManager::Instance.get()) pm->ShowInterstialAd();
}

void Dummy_GameManagerHandler::ShowRewardVideo() {
    auto* pm = PluginManager::Instance.get();
    if (!pm) return;
    // The video can end after this object is gone, so the callback holds a Ref and looks the
    // object up again.
    Ref<Dummy_GameManagerHandler> self(this);
    pm->ShowRewardVideoWithCallback([self](bool rewarded) {
        auto* game = self.get();
        if (!game) return;
        if (rewarded) {
            game->totalcoins += 100;
            game->ShowCoins();
        } else {
            game->ShowCoins("Coins Not added..");
        }
    });
}

void Dummy_GameManagerHandler::ShowPopup(const std::string& pageName) {
    // One pass shows the match and hides the rest; a name that no page has hides them all.
    for (auto& page : UI)
        if (auto* go = page.get()) go->SetActive(go->name == pageName);
}

void Dummy_GameManagerHandler::Pause() {
    if (Time::timeScale == 0) {
        Time::timeScale = 1;
        ShowPopup("");
    } else {
        Time::timeScale = 0;
        ShowPopup("pausePage_UI");
    }
}

void Dummy_GameManagerHandler::Home() {
    // Leaving from the pause page would otherwise carry the stopped time into the menu scene.
    Time::timeScale = 1;
    SceneManager::LoadScene("MenuScene");
}

void Dummy_GameManagerHandler::playAgain() {
    ShowPopup("");
    StartSteps();
}

}  // namespace qv
