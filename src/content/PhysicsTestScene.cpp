// "PhysicsTest": a wheeled box car drives down a ramp, launches off a kicker, comes down into a
// trigger tagged "Ground", and a ragdoll takes the rider's place.
#include <vector>

#include "content/PhysicsTestDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ThirdPersonCamera.h"
#include "platform/physics/WheelCollider.h"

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

    // Like the ride's vehicles: a box that starts as a trigger and can turn solid later.
    GameObject& shell = GameObject::Create("Collider", &car.transform());
    auto& trigger = shell.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {1.9f, 0.8f, 3.2f};

    auto& driver = car.AddComponent<PhysicsTestDriver>();
    const char* names[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    const Vector3 spots[] = {{-0.85f, -0.1f, 1.3f}, {0.85f, -0.1f, 1.3f}, {-0.85f, -0.1f, -1.3f}, {0.85f, -0.1f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        GameObject& w = GameObject::Create(names[i], &car.transform());
        w.transform().SetLocalPosition(spots[i]);
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.radius = 0.4f;
        wheel.suspensionDistance = 0.3f;
        wheel.suspensionSpring = {60000.0f, 4500.0f, 0.5f};
        driver.wheels.push_back(&wheel);
    }
    GameObject& rider = GameObject::Create("Rider", &car.transform());
    rider.transform().SetLocalPosition({0.0f, 1.3f, -0.2f});
    driver.rider = &rider;
    return car;
}

void Build(Scene& scene) {
    GameObject& floor = scene.CreateGameObject("Floor");
    floor.transform().SetPosition({0.0f, -0.5f, 70.0f});
    floor.AddComponent<BoxCollider>().size = {60.0f, 1.0f, 180.0f};

    BuildRamp(scene);

    GameObject& ground = scene.CreateGameObject("GroundTrigger");
    ground.tag = "Ground";
    ground.transform().SetPosition({0.0f, 0.6f, 90.0f});
    auto& zone = ground.AddComponent<BoxCollider>();
    zone.isTrigger = true;
    zone.size = {40.0f, 1.2f, 100.0f};

    GameObject& car = BuildCar(scene);

    GameObject& cam = scene.CreateGameObject("Main Camera");
    auto& follow = cam.AddComponent<ThirdPersonCamera>();
    follow.target = &car.transform();
    follow.distance = 9.0f;
    follow.height = 4.0f;
    follow.followHeading = false;
    follow.worldOffset = {-9.0f, 4.0f, -6.0f};
    car.GetComponent<PhysicsTestDriver>()->follow = &follow;
    follow.Snap();
}

SceneRegistration physicsTest("PhysicsTest", 91, Build);

}  // namespace
}  // namespace qv
