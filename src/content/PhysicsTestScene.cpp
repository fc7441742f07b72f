// "PhysicsTest": a wheeled box car drives down a ramp, launches off a kicker, comes down into a
// trigger tagged "Ground", and a ragdoll takes the rider's place.
#include <memory>
#include <string>
#include <vector>

#include "content/PhysicsTestDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "ride/ThirdPersonCamera.h"

namespace qv {
namespace {

// Ramp profile along +Z (z, height): a start deck, a slope of -0.25, and a curve of 28 m radius into
// a kicker of +0.25 that launches the car at z = 38.
std::vector<std::pair<float, float>> RampProfile() {
    std::vector<std::pair<float, float>> p = {{-8.0f, 10.0f}, {0.0f, 10.0f}};
    const float s1 = -0.25f, s2 = 0.25f, z0 = 24.0f, z1 = 38.0f, k = (s2 - s1) / (z1 - z0);
    for (float z = 4.0f; z <= z0 + 0.01f; z += 4.0f) p.push_back({z, 10.0f + s1 * z});
    for (float z = z0 + 1.0f; z <= z1 + 0.01f; z += 1.0f) {
        float d = z - z0;
        p.push_back({z, 10.0f + s1 * z0 + s1 * d + 0.5f * k * d * d});
    }
    return p;
}
constexpr float kRampHalfWidth = 4.0f;

void BuildRamp(Scene& scene) {
    GameObject& ramp = scene.CreateGameObject("Ramp");
    std::vector<Vector3> v;
    std::vector<int> idx;
    auto profile = RampProfile();
    for (auto [z, y] : profile) {
        v.push_back({-kRampHalfWidth, y, z});
        v.push_back({kRampHalfWidth, y, z});
    }
    for (int i = 0; i + 1 < static_cast<int>(profile.size()); ++i) {
        int a = 2 * i;
        idx.insert(idx.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    // The drawn ramp: the same surface, seen from both sides (the back face has its own vertices so
    // that its normals point the other way).
    auto mesh = std::make_shared<Mesh>();
    const uint32_t n = static_cast<uint32_t>(v.size());
    mesh->vertices = v;
    mesh->vertices.insert(mesh->vertices.end(), v.begin(), v.end());
    for (int i : idx) mesh->triangles.push_back(static_cast<uint32_t>(i));
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        mesh->triangles.insert(mesh->triangles.end(), {n + idx[i], n + idx[i + 2], n + idx[i + 1]});
    for (const Vector3& p : mesh->vertices) mesh->uv.push_back({p.x * 0.25f, p.z * 0.25f});
    mesh->RecalculateNormals();
    ramp.AddComponent<MeshRenderer>(mesh, Material::Create(Color(0.85f, 0.55f, 0.25f)));
    ramp.AddComponent<MeshCollider>().SetMesh(std::move(v), std::move(idx));
}

GameObject& BuildCar(Scene& scene) {
    GameObject& car = scene.CreateGameObject("Car");
    car.tag = "Player";
    car.transform().SetPosition({0.0f, 10.75f, -5.0f});
    auto& rb = car.AddComponent<Rigidbody>();
    rb.mass = 500.0f;
    rb.drag = 0.02f;
    rb.angularDrag = 0.3f;
    rb.SetCenterOfMass({0.0f, -0.25f, 0.0f});

    GameObject& body = GameObject::Create("Body", &car.transform());
    auto& box = body.AddComponent<BoxCollider>();
    box.size = {1.8f, 0.5f, 3.0f};
    body.AddComponent<MeshRenderer>(Mesh::Box(box.size), Material::Create(Color(0.85f, 0.2f, 0.2f)));

    // Like the ride's vehicles: a box that starts as a trigger and can turn solid later.
    GameObject& shell = GameObject::Create("Collider", &car.transform());
    auto& trigger = shell.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {1.9f, 0.8f, 3.2f};

    auto& driver = car.AddComponent<PhysicsTestDriver>();
    auto tyreLook = Material::Create(Color(0.12f, 0.12f, 0.12f));
    const char* names[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    const Vector3 spots[] = {
        {-0.85f, -0.1f, 1.3f}, {0.85f, -0.1f, 1.3f}, {-0.85f, -0.1f, -1.3f}, {0.85f, -0.1f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        GameObject& w = GameObject::Create(names[i], &car.transform());
        w.transform().SetLocalPosition(spots[i]);
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.radius = 0.4f;
        wheel.suspensionDistance = 0.3f;
        wheel.suspensionSpring = {60000.0f, 4500.0f, 0.5f};
        driver.wheels.push_back(&wheel);
        // The drawn tyre follows the wheel's pose; its cylinder lies along the axle.
        GameObject& tyre = GameObject::Create(std::string(names[i]) + "Mesh", &car.transform());
        GameObject& shape = GameObject::Create("Tyre", &tyre.transform());
        shape.transform().SetLocalEulerAngles({0, 0, 90});
        shape.AddComponent<MeshRenderer>(Mesh::Cylinder(wheel.radius, 0.3f), tyreLook);
        driver.wheelMeshes.push_back(&tyre.transform());
    }
    GameObject& rider = GameObject::Create("Rider", &car.transform());
    rider.transform().SetLocalPosition({0.0f, 1.3f, -0.2f});
    driver.rider = &rider;
    GameObject& figure = GameObject::Create("RiderMesh", &rider.transform());
    figure.transform().SetLocalPosition({0.0f, -0.2f, 0.0f});
    figure.AddComponent<MeshRenderer>(Mesh::Capsule(0.25f, 1.2f),
                                      Material::Create(Color(0.2f, 0.45f, 0.85f)));
    return car;
}

void Build(Scene& scene) {
    RenderSettings::Reset();
    GameObject& sun = scene.CreateGameObject("Directional Light");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>().shadowDistance = 60;

    GameObject& floor = scene.CreateGameObject("Floor");
    floor.transform().SetPosition({0.0f, -0.5f, 70.0f});
    floor.AddComponent<BoxCollider>().size = {60.0f, 1.0f, 180.0f};
    floor.AddComponent<MeshRenderer>(Mesh::Box({60.0f, 1.0f, 180.0f}),
                                     Material::Create(Color(0.55f, 0.7f, 0.5f)));

    BuildRamp(scene);

    GameObject& ground = scene.CreateGameObject("GroundTrigger");
    ground.tag = "Ground";
    ground.transform().SetPosition({0.0f, 0.6f, 90.0f});
    auto& zone = ground.AddComponent<BoxCollider>();
    zone.isTrigger = true;
    zone.size = {40.0f, 1.2f, 100.0f};
    // The landing zone is drawn as a pad on the floor rather than as the whole volume.
    GameObject& pad = GameObject::Create("LandingPad", &ground.transform());
    pad.transform().SetLocalPosition({0.0f, -0.59f, 0.0f});
    pad.AddComponent<MeshRenderer>(Mesh::Box({zone.size.x, 0.02f, zone.size.z}),
                                   Material::Create(Color(0.35f, 0.6f, 0.95f)));

    GameObject& car = BuildCar(scene);

    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>().fieldOfView = 55.0f;
    auto& follow = cam.AddComponent<ThirdPersonCamera>();
    follow.target = &car.transform();
    follow.distance = 9.0f;
    follow.height = 4.0f;
    follow.followHeading = false;
    follow.worldOffset = {-18.0f, 4.0f, -12.0f};  // from the side and behind: the ramp and the flight show
    car.GetComponent<PhysicsTestDriver>()->follow = &follow;
    follow.Snap();
}

SceneRegistration physicsTest("PhysicsTest", 91, Build);

}  // namespace
}  // namespace qv
