// The showroom scene (build index 2). Until the showroom is built it only says where the player is, so that
// the menu's claim and play buttons have a scene to load.
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"

namespace {
using namespace qv;

void BuildVehicleSelectionScene(Scene& scene) {
    scene.CreateGameObject("Main Camera");
    GameObject& canvas = scene.CreateGameObject("Canvas");
    GameObject::Create("Title", &canvas.transform()).AddComponent<Text>().text = "Vehicle Selection";
}

SceneRegistration vehicleSelection("VehicleSelection", 2, BuildVehicleSelectionScene);
}  // namespace
