/*
 * Builds the playable scene of a world from its definition. Build by name loads the file and
 * passes the result to Build by definition, or shows an error screen if loading failed. The second
 * Build sets the ride's statics and render settings first, then makes the course, the vehicles,
 * the cameras, the interface, the trigger volumes and the props. That order carries data forward:
 * volumes are wired to cameras and canvases made before them, and props come last.
 */
#include "content/worlds/WorldBuilder.h"

#include "content/RagdollPrefab.h"
#include "content/vehicles/RiderFigure.h"
#include "content/vehicles/VehicleBuilder.h"
#include "content/vehicles/VehicleLibrary.h"
#include "content/worlds/LevelInterface.h"
#include "content/worlds/PropRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "ride/Audio.h"
#include "ride/CamPositionChange.h"
#include "ride/FinalCameraAngle.h"
#include "ride/ParacuteCamera.h"
#include "ride/ParacuteTrigger.h"
#include "ride/SmoothFollow.h"
#include "ride/ThirdPersonCamera.h"
#include "ride/VehicleInst.h"
#include "showroom/ThirdPersonController.h"

namespace qv::content {

namespace {
// Leaves a scene that still draws: a camera with a dark red background and the first error as
// text. The full list goes to the log in Build.
void BuildFailed(Scene& scene, const std::string& name, const std::vector<std::string>& errors) {
    GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>().backgroundColor = Color(0.3f, 0.1f, 0.1f);
    Canvas& canvas = UI::CreateCanvas(scene, "Canvas");
    std::string text = "The world \"" + name + "\" could not be loaded.";
    if (!errors.empty()) text += "\n" + errors.front();
    UI::CreateText(canvas.gameObject(), "Error", text, 24, Color::white(), TextAnchor::MiddleCenter, {0, 0},
                   {1200, 200});
}

// Triangles of a shape for a mesh collider, in the part's common frame.
void MeshColliderFor(GameObject& go, const ShapePart& part) {
    auto mesh = PartMesh(part);
    // The collider takes int indices, so the mesh's own are copied into a new vector.
    std::vector<int> idx(mesh->triangles.begin(), mesh->triangles.end());
    go.AddComponent<MeshCollider>().SetMesh(mesh->vertices, std::move(idx));
}
}  // namespace

// The object itself stays at its parent's origin, because the piece's position and rotation belong
// to its look. The drawn mesh and the collider therefore each have to apply that placement.
GameObject& WorldBuilder::BuildPiece(Scene& scene, const PieceDefinition& piece, Transform* parent) {
    GameObject& go = GameObject::Create(piece.name, parent);
    if (!piece.tag.empty()) go.tag = piece.tag;
    AttachMergedParts(go, {piece.look}, piece.name + "Mesh");
    // The shadow test is part of the loop condition, so the loop does nothing for pieces that cast
    // shadows. It has to follow AttachMergedParts, which makes the children it visits.
    for (int i = 0; !piece.castShadows && i < go.transform().childCount(); ++i)
        if (auto* drawn = go.transform().GetChild(i).gameObject().GetComponent<MeshRenderer>())
            drawn->castShadows = false;
    if (piece.solid) {
        // A box collider has no placement of its own here, so it sits on a child that carries the
        // look's position and rotation. Other shapes use mesh vertices that already include the
        // placement, so their collider goes straight on the piece.
        if (piece.look.shape == "box") {
            GameObject& col = GameObject::Create(piece.name + "Collider", &go.transform());
            col.transform().SetLocalPosition(piece.look.position);
            col.transform().SetLocalEulerAngles(piece.look.rotation);
            col.AddComponent<BoxCollider>().size = piece.look.size;
        } else {
            MeshColliderFor(go, piece.look);
        }
    }
    return go;
}

// Sweeps the side profile across the ramp's width. A profile point's x is the distance along Z and
// its y the height, and x has to grow from point to point for the faces to look outward. A profile
// with fewer than two points gives no triangles.
GameObject& WorldBuilder::BuildRamp(Scene& scene, const RampDefinition& ramp, Transform* parent) {
    GameObject& go = GameObject::Create(ramp.name, parent);
    go.transform().SetLocalPosition(ramp.position);
    const float hw = ramp.width * 0.5f;
    // The riding surface (collided) and a slab under it (drawn), as one strip along the profile.
    std::vector<Vector3> top;
    // Each profile point makes a left and a right vertex, so point i owns vertices 2i and 2i + 1.
    // With a width of 4, the point (10, 2) becomes (-2, 2, 10) and (2, 2, 10).
    for (Vector2 p : ramp.profile) {
        top.push_back({-hw, p.y, p.x});
        top.push_back({hw, p.y, p.x});
    }
    std::vector<int> idx;
    // Two triangles per segment between neighbouring points. The first segment gives 0, 2, 1 and
    // 1, 2, 3. The same list serves the four drawn strips and the collider, so each strip must
    // keep this two-vertices-per-point layout.
    for (int i = 0; i + 1 < static_cast<int>(ramp.profile.size()); ++i) {
        int a = 2 * i;
        idx.insert(idx.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    auto mesh = std::make_shared<Mesh>();
    // Top, bottom and the two sides, each with its own vertices so the normals stay crisp.
    auto addStrip = [&](const std::vector<Vector3>& v, bool flip) {
        // Taken before the vertices are appended: idx counts from 0 within a strip, and this
        // offset moves it to where the strip starts in the shared mesh.
        const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
        mesh->vertices.insert(mesh->vertices.end(), v.begin(), v.end());
        for (size_t i = 0; i + 2 < idx.size() + 0; i += 3) {
            uint32_t a = base + idx[i], b = base + idx[i + 1], c = base + idx[i + 2];
            // Swapping two corners reverses the way a triangle faces. Top and bottom run in the
            // same order but must face apart, and so must the two sides.
            if (flip)
                mesh->triangles.insert(mesh->triangles.end(), {a, c, b});
            else
                mesh->triangles.insert(mesh->triangles.end(), {a, b, c});
        }
    };
    addStrip(top, true);
    std::vector<Vector3> bottom = top;
    for (auto& v : bottom) v.y -= ramp.thickness;
    addStrip(bottom, false);
    for (float side : {-1.0f, 1.0f}) {
        std::vector<Vector3> s;
        for (Vector2 p : ramp.profile) {
            // Lower edge first, then upper, in place of left and right, so idx fits the side
            // strips too.
            s.push_back({side * hw, p.y - ramp.thickness, p.x});
            s.push_back({side * hw, p.y, p.x});
        }
        addStrip(s, side < 0);
    }
    // Across the width u runs from 0 to textureScale.x, and along the ramp the texture repeats
    // every 10 units at scale 1. With a width of 4 and scale 1, the right edge at z = 20 gets u =
    // 1 and v = 2.
    for (const Vector3& p : mesh->vertices)
        mesh->uv.push_back({(p.x + hw) / ramp.width * ramp.textureScale.x, p.z * 0.1f * ramp.textureScale.y});
    mesh->RecalculateNormals();
    ShapePart look;
    look.color = ramp.color;
    look.texture = ramp.texture;
    GameObject& drawn = GameObject::Create(ramp.name + "Mesh", &go.transform());
    drawn.AddComponent<MeshRenderer>(mesh, PartMaterial(look));
    // Only the riding surface collides; the bottom and the sides are just drawn.
    go.AddComponent<MeshCollider>().SetMesh(top, idx);
    if (ramp.railHeight > 0.0f) {
        // Invisible walls along both edges keep vehicles on the ramp.
        for (size_t i = 0; i + 1 < ramp.profile.size(); ++i) {
            // Each segment gets one box per side, turned to its slope. A segment running 4 and
            // rising 3 has len 5 and a pitch of about -36.9 degrees.
            Vector2 a = ramp.profile[i], b = ramp.profile[i + 1];
            Vector2 d{b.x - a.x, b.y - a.y};
            float len = std::sqrt(d.x * d.x + d.y * d.y);
            float pitch = -std::atan2(d.y, d.x) * Mathf::Rad2Deg;
            for (float side : {-1.0f, 1.0f}) {
                const float mid = (a.x + b.x) * 0.5f;
                bool open = false;
                // A gap is tested against the segment's midpoint, so a segment's rail is left out
                // whole or kept whole. For a segment from 10 to 20 a gap of 12 to 18 removes it
                // all, while a gap of 16 to 20 removes nothing, since 15 lies outside. Finer gaps
                // need more profile points.
                for (const auto& g : ramp.railGaps)
                    open = open || (g.side == static_cast<int>(side) && mid >= g.from && mid <= g.to);
                if (open) continue;
                GameObject& rail = GameObject::Create(ramp.name + "Rail", &go.transform());
                // The box is 0.5 thick and centred 0.25 beyond the edge, so its inner face lines
                // up with the edge and takes no riding width. The extra 0.05 of length closes the
                // seams between neighbouring rails.
                rail.transform().SetLocalPosition(
                    {side * (hw + 0.25f), (a.y + b.y) * 0.5f + ramp.railHeight * 0.5f, (a.x + b.x) * 0.5f});
                rail.transform().SetLocalEulerAngles({pitch, 0, 0});
                rail.AddComponent<BoxCollider>().size = {0.5f, ramp.railHeight, len + 0.05f};
            }
        }
    }
    return go;
}

GameObject& WorldBuilder::BuildVolume(Scene& scene, const VolumeDefinition& v, Transform* parent) {
    GameObject& go = GameObject::Create(v.name, parent);
    go.transform().SetLocalPosition(v.position);
    go.transform().SetLocalEulerAngles(v.rotation);
    auto& box = go.AddComponent<BoxCollider>();
    box.size = v.size;
    // Bounds is the one solid kind; things pass through the others and set them off.
    box.isTrigger = v.kind != "Bounds";
    // These three kinds carry their name as a tag. PullBack, CrashView and Parachute get
    // components from Build instead.
    if (v.kind == "CameraTrigger" || v.kind == "Ground" || v.kind == "OnlyRag") go.tag = v.kind;
    if (!v.parts.empty()) {
        GameObject& look = GameObject::Create(v.name + "Look", &go.transform());
        AttachMergedParts(look, v.parts, v.name + "Mesh");
    }
    return go;
}

// A vehicle name already set in this process wins, then the saved setting, then "WheelChair". The
// saved setting is therefore ignored once a name is in place.
void WorldBuilder::ApplyRideSettings(const WorldDefinition& world) {
    std::string chosen = Settings::GetString("Ride.vehicle");
    if (ThirdPersonController::currentVehicleName.empty())
        ThirdPersonController::currentVehicleName = chosen.empty() ? "WheelChair" : chosen;
    // The ride reads the world's index for its endings; a world always knows its own.
    ThirdPersonController::LevelNum = world.index;
}

void WorldBuilder::Build(Scene& scene, const std::string& worldName) {
    const auto& order = WorldOrder();
    const std::string path = std::string(QUORVANTA_ASSETS_DIR) + "/worlds/" + worldName + ".json";
    ContentErrors errors(path);
    auto world = LoadWorldFile(path, worldName, errors);
    for (const auto& m : errors.messages()) Log::Write(LogLevel::Error, "world not built: " + m);
    if (!world) {
        BuildFailed(scene, worldName, errors.messages());
        return;
    }
    // The position in WorldOrder becomes the index that ApplyRideSettings passes on. A world not
    // in that list keeps the index it was loaded with.
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == worldName) world->index = static_cast<int>(i);
    Build(scene, *world);
}

void WorldBuilder::Build(Scene& scene, const WorldDefinition& w) {
    // Comes first so that components created below can already read the vehicle name and the level
    // number.
    ApplyRideSettings(w);

    // Clears what the previous scene left behind before this world's values go in.
    RenderSettings::Reset();
    RenderSettings::ambientLight = w.ambient;
    RenderSettings::fog = w.fog;
    RenderSettings::fogColor = w.fogColor;
    RenderSettings::fogStartDistance = w.fogStart;
    RenderSettings::fogEndDistance = w.fogEnd;

    // The sound player lives for the process; a copy made here removes itself when one exists.
    Audio::Create(scene);

    GameObject& sun = scene.CreateGameObject("Directional Light");
    sun.transform().SetEulerAngles(w.sunRotation);
    auto& light = sun.AddComponent<Light>();
    light.color = w.sunColor;
    light.intensity = w.sunIntensity;
    light.shadowDistance = w.shadowDistance;

    GameObject& course = scene.CreateGameObject("Course");
    for (const auto& p : w.pieces) BuildPiece(scene, p, &course.transform());
    for (const auto& r : w.ramps) BuildRamp(scene, r, &course.transform());

    // One prepared vehicle per catalogue vehicle, all inactive at the start. Made before
    // the cameras, so VehicleInst has shown the chosen one when they look for the "Player".
    GameObject& inst = scene.CreateGameObject("VehicleInst");
    auto& vi = inst.AddComponent<VehicleInst>();
    // The vehicles all share the start pose, so they are switched off to keep them from
    // overlapping there. The list follows the catalogue but skips vehicles that failed to load, so
    // an index into Vehicles need not match an index into the catalogue names.
    for (const auto& def : VehicleLibrary::Get().all()) {
        VehicleBuildOptions opt;
        opt.position = w.startPosition;
        opt.rotation = w.startRotation;
        GameObject& v = BuildVehicle(scene, def, VehicleUse::Ride, opt);
        v.SetActive(false);
        vi.Vehicles.push_back(&v);
    }
    // Cameras: the main ride camera, the player camera behind the vehicle, the crash camera and the
    // parachute camera (both inactive until their moment).
    GameObject& main = scene.CreateGameObject("Main Camera");
    main.tag = "MainCamera";
    main.transform().SetPosition(w.startPosition + w.cameras.DistanceV);
    main.transform().LookAt(w.startPosition);
    auto& mainCam = main.AddComponent<Camera>();
    mainCam.fieldOfView = w.cameras.fieldOfView;
    mainCam.backgroundColor = w.skyColor;
    auto& follow = main.AddComponent<SmoothFollow>();
    follow.DistanceV = w.cameras.DistanceV;
    follow.DistanceV_Xpos = w.cameras.DistanceV_Xpos;

    GameObject& player = scene.CreateGameObject("PlayerCamera");
    auto& playerCam = player.AddComponent<Camera>();
    playerCam.fieldOfView = 60.0f;
    playerCam.backgroundColor = w.skyColor;
    auto& chase = player.AddComponent<ThirdPersonCamera>();
    // The offset's z is negative for a camera behind the vehicle, while the chase camera takes a
    // positive distance. An offset of (0, 3, -6) gives distance 6 and height 3.
    chase.distance = -w.cameras.playerOffset.z;
    chase.height = w.cameras.playerOffset.y;
    chase.lookHeight = 0.8f;

    GameObject& crash = scene.CreateGameObject("CrashCamera");
    crash.transform().SetPosition(w.cameras.crashPosition);
    auto& crashCam = crash.AddComponent<Camera>();
    crashCam.fieldOfView = w.cameras.crashFieldOfView;
    crashCam.backgroundColor = w.skyColor;
    crashCam.depth = 1.0f;
    crash.SetActive(false);

    GameObject& paraCamObj = scene.CreateGameObject("ParachuteCamera");
    auto& paraCam = paraCamObj.AddComponent<Camera>();
    paraCam.backgroundColor = w.skyColor;
    paraCam.fieldOfView = w.cameras.fieldOfView;
    paraCam.depth = 1.0f;
    paraCamObj.AddComponent<ParacuteCamera>().Distance = w.cameras.parachuteDistance;
    paraCamObj.SetActive(false);

    // Made before the volumes because a CrashView volume takes the control canvases from it.
    LevelInterface ui = BuildLevelInterface(scene);

    GameObject& volumes = scene.CreateGameObject("Volumes");
    for (const auto& v : w.volumes) {
        GameObject& go = BuildVolume(scene, v, &volumes.transform());
        // Kinds not named here stay plain volumes with the collider, tag and look that BuildVolume
        // gave them.
        if (v.kind == "PullBack") {
            go.AddComponent<CamPositionChange>();
        } else if (v.kind == "CrashView") {
            auto& fca = go.AddComponent<FinalCameraAngle>();
            fca.CameraToShow = &crash;
            fca.TotalCanvas = ui.controlCanvases;
        } else if (v.kind == "Parachute") {
            auto& pt = go.AddComponent<ParacuteTrigger>();
            pt.MainCamera = &main;
            pt.ParachutePrefab = RiderFigure::ParachutePrefab();
            pt.ParachuteCameraObj = &paraCamObj;
        }
    }

    GameObject& props = scene.CreateGameObject("Props");
    ContentErrors propErrors("assets/worlds/" + w.name + ".json");
    // Holds references to locals of this call, so a factory must not keep it for later.
    PropContext ctx{scene, w, props, propErrors};
    // `WorldBuilder.props` false leaves every prop out (the benchmark's bare course).
    const bool withProps = Settings::GetBool("WorldBuilder.props", true);
    // The props switch is tested in the loop condition, so switching props off also skips the
    // lookups and their error messages.
    for (size_t i = 0; withProps && i < w.props.size(); ++i) {
        const auto& entry = w.props[i];
        const std::string field = "props[" + std::to_string(i) + "]";
        const std::string type = entry.value("type", "");
        const PropFactory* make = PropRegistry::Find(type);
        // An unknown type costs only that prop; the loop goes on and the world stays playable.
        if (!make) {
            propErrors.Add(field + ".type", "no prop of type \"" + type + "\"");
            continue;
        }
        (*make)(ctx, entry, field);
    }
    for (const auto& m : propErrors.messages()) Log::Write(LogLevel::Error, "prop left out: " + m);
}

}  // namespace qv::content
