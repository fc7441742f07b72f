// "ContactSheet": every vehicle of the library with its rider, in a labelled grid, for one picture
// (`quorvanta --contact-sheet FILE`).
#include <algorithm>

#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Text3D.h"

namespace qv::content {
namespace {

constexpr int kColumns = 6;
constexpr float kSpacingX = 4.3f, kSpacingZ = 6.6f;
constexpr float kCellSize = 2.1f;  // every vehicle is scaled to fit a cell, so small ones read too

void BuildContactSheet(Scene& scene) {
    RenderSettings::Reset();
    RenderSettings::ambientLight = Color(0.55f, 0.58f, 0.66f);
    GameObject& sun = scene.CreateGameObject("Directional Light");
    sun.transform().SetEulerAngles({50, -40, 0});
    sun.AddComponent<Light>().shadowDistance = 120;

    const auto& all = VehicleLibrary::Get().all();
    const int rows = (static_cast<int>(all.size()) + kColumns - 1) / kColumns;
    const float width = (kColumns - 1) * kSpacingX, depth = (rows - 1) * kSpacingZ;

    GameObject& floor = scene.CreateGameObject("Floor");
    floor.transform().SetPosition({width * 0.5f, -0.05f, -depth * 0.5f});
    floor.AddComponent<MeshRenderer>(Mesh::Box({width + 12, 0.1f, depth + 12}),
                                     Material::Create(Color(0.78f, 0.82f, 0.88f)));
    auto plinthLook = Material::Create(Color(0.93f, 0.94f, 0.97f));
    for (size_t i = 0; i < all.size(); ++i) {
        const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        Vector3 at{col * kSpacingX, 0.0f, -row * kSpacingZ};
        GameObject& plinth = scene.CreateGameObject("Plinth" + all[i].name);
        plinth.transform().SetPosition(at + Vector3{0, 0.02f, 0});
        plinth.AddComponent<MeshRenderer>(Mesh::Cylinder(1.8f, 0.04f, 32), plinthLook);
        VehicleBuildOptions opt;
        opt.position = at + Vector3{0, 0.04f, 0};
        opt.rotation = {0, -100, 0};  // the left side and a little of the front towards the camera
        GameObject& v = BuildVehicle(scene, all[i], VehicleUse::Showroom, opt);
        const Vector3 box = all[i].colliderSize;
        const float scale = kCellSize / std::max({box.x, box.y, box.z, 1.2f});
        v.transform().SetLocalScale({scale, scale, scale});
        GameObject& label = scene.CreateGameObject("Label" + all[i].name);
        // High enough that the letters hanging below the line (g, y) clear the floor.
        label.transform().SetPosition(at + Vector3{0, 0.3f, -1.75f});
        label.transform().SetEulerAngles({35, 0, 0});
        auto& t = label.AddComponent<Text3D>();
        t.text = all[i].name;
        t.fontSize = 64;
        t.characterSize = 0.06f;
        t.color = Color(0.12f, 0.14f, 0.2f);
    }

    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    auto& c = cam.AddComponent<Camera>();
    c.fieldOfView = 9.6f;
    c.backgroundColor = Color(0.62f, 0.74f, 0.9f);
    c.clearFlags = CameraClearFlags::SolidColor;
    // From far away through a narrow lens: every row at nearly the same size.
    Vector3 centre{width * 0.5f, 0.8f, -depth * 0.5f - 0.4f};
    cam.transform().SetPosition(centre + Vector3{0, 68.0f, -87.0f});
    cam.transform().LookAt(centre);
}

SceneRegistration contactSheet("ContactSheet", 92, BuildContactSheet);

}  // namespace
}  // namespace qv::content
