// The menu scene (build index 1), for now the free-vehicle popup with its five countdowns, its badge and the
// claim buttons' targets; the full menu screens replace the rest of this builder.
#include "economy/SaveDate.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"

namespace {
using namespace qv;

void BuildMenuScene(Scene& scene) {
    scene.CreateGameObject("Main Camera");
    GameObject& canvas = scene.CreateGameObject("Canvas");

    auto child = [&](const std::string& name, Transform& parent, bool active) -> GameObject& {
        GameObject& go = GameObject::Create(name, &parent);
        go.SetActive(active);
        return go;
    };
    GameObject& language = child("LanguagePopUp", canvas.transform(), false);
    GameObject& loading = child("Loading", canvas.transform(), false);
    child("LoadingText", loading.transform(), true).AddComponent<Text>().text = "Loading...";

    GameObject& button = child("FreeVehicleButton", canvas.transform(), true);
    GameObject& badge = child("ExclamationMark", button.transform(), false);
    badge.AddComponent<Text>().text = "!";

    GameObject& popup = child("FreeVehiclePopup", canvas.transform(), false);
    auto& saveDate = canvas.AddComponent<SaveDate>();
    for (int slot = 0; slot < static_cast<int>(SaveDate::Timers.size()); ++slot) {
        GameObject& row = child(SaveDate::Timers[slot].vehicle, popup.transform(), true);
        child("Name", row.transform(), true).AddComponent<Text>().text = SaveDate::Timers[slot].vehicle;
        saveDate._timerDispplay_txt.emplace_back(child("Timer", row.transform(), true).AddComponent<Text>());
    }
    saveDate._freeVehicle_popup = &popup;
    saveDate._exclamationmark = &badge;
    saveDate.LanguagePopUp = &language;
    saveDate.Loading = &loading;
}

SceneRegistration menu("menu", 1, BuildMenuScene);
}  // namespace
