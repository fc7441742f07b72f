/*
 * Assembles a vehicle's object tree from its definition, either for riding or just for show. Body,
 * wheel meshes and the optional rider are made in both cases; colliders, rigid body, PlayerMove
 * and wheel colliders are added only for VehicleUse::Ride. PlayerMove ties the ride together, so
 * it's created before the wheels and the rider, which register themselves with it as they're
 * built.
 */
#include "content/vehicles/VehicleBuilder.h"

#include "content/RagdollPrefab.h"
#include "content/vehicles/RiderFigure.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "ride/PlayerMove.h"

namespace qv::content {

namespace {
// The drawn wheel, its axle along X, centred on the object.
void BuildWheelMesh(GameObject& go, const WheelDefinition& w) {
    auto tyre = Material::Create(w.tyreColor);
    auto hub = Material::Create(w.hubColor);
    // Cylinders and rings are made around Y; a quarter turn about Z lays them along X, the
    // direction of the axle.
    const Matrix4x4 axle = Matrix4x4::TRS({}, Quaternion::Euler(0, 0, 90), {1, 1, 1});
    std::vector<Mesh::Part> rubber, metal;
    // Leaves the wheel object without children but still in place, so the caller can position it
    // and list it like any other.
    if (w.mesh == "hidden") return;
    if (w.mesh == "spoked") {
        // A big thin wheel: tyre ring, hand rim, spokes.
        rubber.push_back({Mesh::Ring(w.radius - w.width * 0.5f, w.width * 0.5f, 28, 8), axle});
        metal.push_back({Mesh::Ring(w.radius * 0.9f, 0.012f, 24, 6),
                         Matrix4x4::TRS({w.width * 1.5f, 0, 0}, Quaternion::Euler(0, 0, 90), {1, 1, 1})});
        // Each cylinder runs through the centre and makes two spokes, so six of them at steps of
        // 30 degrees fill the circle with twelve. They lie in the wheel's plane already and need
        // no quarter turn.
        for (int i = 0; i < 6; ++i)
            metal.push_back({Mesh::Cylinder(0.008f, w.radius * 1.9f, 4),
                             Matrix4x4::TRS({}, Quaternion::Euler(30.0f * i, 0, 0), {1, 1, 1})});
        metal.push_back({Mesh::Cylinder(w.radius * 0.12f, w.width * 1.2f, 10), axle});
    } else if (w.mesh == "castor") {
        rubber.push_back({Mesh::Cylinder(w.radius, w.width, 14), axle});
        metal.push_back({Mesh::Cylinder(w.radius * 0.45f, w.width * 1.15f, 10), axle});
        // The fork above the wheel.
        metal.push_back({Mesh::Box({w.width * 1.6f, w.radius * 0.5f, w.radius * 0.5f}),
                         Matrix4x4::Translate({0, w.radius * 1.1f, 0})});
    } else {
        // Any other mesh name ends up here. The hub is 1.08 times the tyre's width and the block
        // 1.12 times, so each shows beyond the one before instead of being buried in it.
        rubber.push_back({Mesh::Cylinder(w.radius, w.width, 20), axle});
        metal.push_back({Mesh::Cylinder(w.radius * 0.55f, w.width * 1.08f, 14), axle});
        metal.push_back(
            {Mesh::Box({w.width * 1.12f, w.radius * 0.25f, w.radius * 0.25f}), Matrix4x4::identity()});
    }
    GameObject& t = GameObject::Create("Tyre", &go.transform());
    t.AddComponent<MeshRenderer>(Mesh::Merge(rubber), tyre);
    GameObject& h = GameObject::Create("Hub", &go.transform());
    h.AddComponent<MeshRenderer>(Mesh::Merge(metal), hub);
}
}  // namespace

GameObject& BuildVehicle(Scene& scene, const VehicleDefinition& def, VehicleUse use,
                         const VehicleBuildOptions& options) {
    const bool ride = use == VehicleUse::Ride;
    GameObject& root = GameObject::Create(def.name);
    root.transform().SetPosition(options.position);
    root.transform().SetEulerAngles(options.rotation);

    GameObject& body = GameObject::Create("Body", &root.transform());
    AttachMergedParts(body, def.parts, "Body");

    GameObject& shell = GameObject::Create("Collider", &root.transform());
    if (ride) {
        auto& box = shell.AddComponent<BoxCollider>();
        // As a trigger this box reports overlaps without pushing anything; the solid contact comes
        // from "Hull".
        box.isTrigger = true;
        box.center = def.colliderCenter;
        box.size = def.colliderSize;
    }

    if (ride) {
        // Solid from the start; not a box collider the ride looks for (that one is "Collider" above).
        GameObject& hull = GameObject::Create("Hull", &root.transform());
        auto& box = hull.AddComponent<BoxCollider>();
        box.center = def.hullCenter;
        box.size = def.hullSize;
    }

    // Stays null unless the vehicle is for riding, so each use further down has to be guarded.
    PlayerMove* move = nullptr;
    if (ride) {
        root.tag = "Player";
        auto& rb = root.AddComponent<Rigidbody>();
        rb.mass = def.body.mass;
        rb.drag = def.body.drag;
        rb.angularDrag = def.body.angularDrag;
        rb.SetCenterOfMass(def.body.centerOfMass);
        move = &root.AddComponent<PlayerMove>();
        move->RotatePlayerVal = def.RotatePlayerVal;
        move->OneRMinusOne = def.OneRMinusOne;
        move->Nophysics = def.Nophysics;
        move->RagdollPrefab = RagdollPrefab::prefab();
        move->StandUp = RiderFigure::StandUpPrefab();
    }

    for (size_t i = 0; i < def.wheels.size(); ++i) {
        const WheelDefinition& w = def.wheels[i];
        const std::string n = std::to_string(i);
        GameObject& mesh = GameObject::Create("WheelMesh" + n, &root.transform());
        mesh.transform().SetLocalPosition(w.position);
        BuildWheelMesh(mesh, w);
        // Everything below belongs to the physics and uses `move`, which is null for a vehicle on
        // show.
        if (!ride) continue;
        // The wheel hangs from its mount: at rest the spring holds it about targetPosition down its travel.
        GameObject& mount = GameObject::Create("Wheel" + n, &root.transform());
        // With a suspension distance of 0.2 and a target of 0.5 the mount sits 0.1 above
        // w.position, and the wheel, 0.1 down its travel, rests where the definition puts it.
        const float rest = def.tuning.suspensionDistance * def.tuning.targetPosition;
        mount.transform().SetLocalPosition(w.position + Vector3{0, rest, 0});
        auto& wc = mount.AddComponent<WheelCollider>();
        wc.radius = w.radius;
        wc.mass = def.tuning.wheelMass;
        wc.suspensionDistance = def.tuning.suspensionDistance;
        wc.suspensionSpring = {def.tuning.spring, def.tuning.damper, def.tuning.targetPosition};
        wc.forwardFriction.stiffness = def.tuning.forwardGrip;
        wc.sidewaysFriction.stiffness = def.tuning.sidewaysGrip;
        // Both lists grow together, once per wheel, so the same index means the same wheel in
        // each. A hidden wheel is listed too, which keeps them aligned.
        move->wheels.push_back(&wc);
        move->Meshes.push_back(&mesh.transform());
    }

    if (options.withRider) {
        GameObject& rider = RiderFigure::Build(scene, def.seat.pose, "MainChar");
        rider.transform().SetParent(&root.transform(), false);
        // The figure's origin is its pelvis, so the seat position says where the pelvis goes. The
        // seat rotation turns the whole figure and adds to the pose, which only turns the joints
        // from the pelvis down.
        rider.transform().SetLocalPosition(def.seat.position);
        rider.transform().SetLocalEulerAngles(def.seat.rotation);
        rider.transform().SetLocalScale({def.seat.scale, def.seat.scale, def.seat.scale});
        // A vehicle on show can have a rider as well, but then there is no PlayerMove to tell
        // about it.
        if (move) move->MainChar = &rider;
    }
    return root;
}

}  // namespace qv::content
