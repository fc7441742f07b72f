#include "content/ShowroomVehicles.h"

#include "economy/CostsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text3D.h"

namespace qv::ShowroomVehicles {

namespace {
constexpr float kPlinthHeight = 0.35f;

// A stand-in shape until the vehicle files are read here: a box of a colour drawn from the name.
void BuildModel(GameObject& model, const std::string& name) {
    unsigned h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    static const Color palette[] = {Color::FromRGBA8(230, 80, 70),  Color::FromRGBA8(70, 150, 230),
                                    Color::FromRGBA8(90, 190, 100), Color::FromRGBA8(250, 190, 60),
                                    Color::FromRGBA8(170, 100, 210), Color::FromRGBA8(240, 130, 40)};
    Color c = palette[h % 6];
    model.AddComponent<MeshRenderer>(Mesh::Box({1.4f, 0.9f, 1.8f}), Material::Create(c));
    model.transform().SetLocalPosition({0, kPlinthHeight + 0.45f, 0});
}
}  // namespace

GameObject& BuildPlinthVehicle(Scene& scene, const std::string& name, Vector3 position, float yaw) {
    GameObject& root = scene.CreateGameObject(name);
    root.transform().SetPosition(position);
    root.transform().SetEulerAngles({0, yaw, 0});
    auto& box = root.AddComponent<BoxCollider>();
    box.center = {0, 1.0f, 0};
    box.size = {2.8f, 2.0f, 2.8f};

    GameObject& model = GameObject::Create("Model", &root.transform());
    BuildModel(model, name);

    GameObject& plinth = GameObject::Create("Plinth", &root.transform());
    plinth.transform().SetLocalPosition({0, kPlinthHeight / 2, 0});
    plinth.AddComponent<MeshRenderer>(Mesh::Cylinder(1.35f, kPlinthHeight, 32),
                                      Material::Create(Color::FromRGBA8(236, 232, 244)));

    GameObject& plate = GameObject::Create("NamePlate", &plinth.transform());
    plate.transform().SetLocalPosition({0, 0.02f, -1.38f});
    Text3D& label = plate.AddComponent<Text3D>();
    label.text = name;
    label.fontSize = 48;
    label.characterSize = 0.045f;
    label.fontStyle = FontStyle::Bold;
    label.color = Color::FromRGBA8(30, 36, 58);
    return root;
}

}  // namespace qv::ShowroomVehicles
