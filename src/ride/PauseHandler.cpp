/*
 * Ties the time scale to the panel being enabled and gives its buttons their actions. Resume hides
 * the panel, while retry and home leave by loading a scene.
 */
#include "ride/PauseHandler.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "plugin/core/PluginManager.h"
#include "ride/Audio.h"

namespace qv {

void PauseHandler::OnEnable() {
    Time::timeScale = 0.0f;
}
void PauseHandler::OnDisable() {
    Time::timeScale = 1.0f;
}

void PauseHandler::OnResumeClick() {
    Time::timeScale = 1.0f;
    // Disabling the panel also runs OnDisable, which sets the same time scale again.
    gameObject().SetActive(false);
    // The volumes are raised only if SoundOn agrees, so resuming doesn't override a player who has
    // turned the sound off.
    if (Audio::SoundOn()) {
        if (Audio* a = Audio::instance.get())
            if (AudioSource* v = a->VehicleSound.get()) v->volume = 1.0f;
        Audio::SetMasterVolume(1.0f);
    }
}

void PauseHandler::OnRetryClick() {
    if (Audio::SoundOn()) Audio::SetMasterVolume(1.0f);
    SceneManager::LoadScene(gameObject().scene().name());
}

void PauseHandler::OnHomeClick() {
    Audio::SetMasterVolume(1.0f);
    if (auto* pm = PluginManager::Instance.get()) pm->ShowLevelCompletedInterstitialAd();
    SceneManager::LoadScene("menu");
}

void PauseHandler::MoreGames() {
    if (auto* pm = PluginManager::Instance.get()) pm->MoreGames();
}

}  // namespace qv
