// The showroom scene (build index 2). Until the showroom is built it says where the player is and leads back
// to the menu, so that the menu's claim and play buttons have a scene to load.
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace {
using namespace qv;

void BuildVehicleSelectionScene(Scene& scene) {
    Camera& camera = scene.CreateGameObject("Main Camera").AddComponent<Camera>();
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color::FromRGBA8(70, 60, 110);
    Canvas& canvas = UI::CreateCanvas(scene, "Canvas", 0);
    UI::CreateText(canvas.gameObject(), "Title", "Vehicle Selection", 64, Color::white(), TextAnchor::MiddleCenter,
                   {0, 80}, {900, 100});
    Button& home = UI::CreateButton(canvas.gameObject(), "HomeButton", "Home", {0, -80}, {240, 80});
    home.onClick += [] { SceneManager::LoadScene("menu"); };
}

SceneRegistration vehicleSelection("VehicleSelection", 2, BuildVehicleSelectionScene);
}  // namespace
