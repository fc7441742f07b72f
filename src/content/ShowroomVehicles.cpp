/*
 * Puts a named vehicle on a round plinth with a name plate and one box collider around both. The
 * model is built first, because the size it reports decides the plinth's radius and the collider.
 * A name without a definition still gives a complete display, with a plain box as the vehicle.
 */
#include "content/ShowroomVehicles.h"

#include <algorithm>
#include <cmath>

#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text3D.h"

namespace qv::ShowroomVehicles {

namespace {
// The model's lift, the collider and the plinth all use this height, so they stay in step when it
// changes.
constexpr float kPlinthHeight = 0.35f;

// The vehicle as its file defines it; a stand-in box of the same size when its file failed to load.
Vector3 BuildModel(Scene& scene, GameObject& model, const std::string& name) {
    model.transform().SetLocalPosition({0, kPlinthHeight, 0});
    if (const content::VehicleDefinition* def = content::VehicleLibrary::Get().Find(name)) {
        content::VehicleBuildOptions options;
        options.withRider = false;
        GameObject& vehicle = content::BuildVehicle(scene, *def, content::VehicleUse::Showroom, options);
        vehicle.name = "Vehicle";
        // Passing false keeps the vehicle's local pose, so it takes its place relative to the
        // raised Model object.
        vehicle.transform().SetParent(&model.transform(), false);
        return def->colliderSize;
    }
    const Vector3 size{1.4f, 0.9f, 1.8f};
    GameObject& box = GameObject::Create("Vehicle", &model.transform());
    // The box mesh is centred on its origin, so half its height brings its underside onto the
    // plinth.
    box.transform().SetLocalPosition({0, size.y / 2, 0});
    box.AddComponent<MeshRenderer>(Mesh::Box(size), Material::Create(Color::FromRGBA8(150, 150, 160)));
    return size;
}
}  // namespace

GameObject& BuildPlinthVehicle(Scene& scene, const std::string& name, Vector3 position, float yaw) {
    GameObject& root = scene.CreateGameObject(name);
    root.transform().SetPosition(position);
    root.transform().SetEulerAngles({0, yaw, 0});
    // Model must be created before Plinth to be child 0.
    GameObject& model = GameObject::Create("Model", &root.transform());
    const Vector3 size = BuildModel(scene, model, name);
    // The plinth takes the vehicle whichever way it is turned; the collider covers plinth and vehicle.
    const float radius = std::max(1.1f, 0.5f * std::sqrt(size.x * size.x + size.z * size.z) + 0.25f);
    auto& box = root.AddComponent<BoxCollider>();
    box.center = {0, (kPlinthHeight + size.y) / 2, 0};
    box.size = {2 * radius, kPlinthHeight + size.y, 2 * radius};

    GameObject& plinth = GameObject::Create("Plinth", &root.transform());
    plinth.transform().SetLocalPosition({0, kPlinthHeight / 2, 0});
    plinth.AddComponent<MeshRenderer>(Mesh::Cylinder(radius, kPlinthHeight, 40),
                                      Material::Create(Color::FromRGBA8(236, 232, 244)));

    GameObject& plate = GameObject::Create("NamePlate", &plinth.transform());
    // The plate hangs under the plinth, so turning the model leaves it in place. The extra 0.03
    // keeps the text just outside the rim.
    plate.transform().SetLocalPosition({0, 0.02f, -radius - 0.03f});
    Text3D& label = plate.AddComponent<Text3D>();
    label.text = name;
    label.fontSize = 48;
    label.characterSize = 0.045f;
    label.fontStyle = FontStyle::Bold;
    label.color = Color::FromRGBA8(30, 36, 58);
    return root;
}

}  // namespace qv::ShowroomVehicles
