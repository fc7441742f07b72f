// The props a world file can hold, one factory per component (the prop's "type"). Every prop may carry
// "colliders": boxes in its frame, solid or triggers, optionally tagged ("OnlyRag", "Ground"); a prop that
// moves and collides gets a kinematic body so its colliders move with it. docs/worlds.md lists the settings.
#include <cmath>

#include "content/vehicles/ShapePart.h"
#include "content/worlds/PropRegistry.h"
#include "content/worlds/WorldDefinition.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "ride/Break.h"
#include "ride/CarMov.h"
#include "ride/CloudMove.h"
#include "ride/DashingObjects.h"
#include "ride/PublicAnimsControl.h"
#include "ride/RampTextureChange.h"
#include "ride/RotateObject.h"
#include "ride/UVMapping.h"

namespace qv::content {
namespace {

// "colliders": [{"position", "size", "rotation", "trigger", "tag"}]; returns how many were made.
int AddColliders(GameObject& go, const nlohmann::json& s, const std::string& field, ContentErrors& errors) {
    // Each box becomes a child object of its own, which lets it have its own position, rotation
    // and tag apart from the prop's.
    if (!s.contains("colliders")) return 0;
    const auto& list = s["colliders"];
    if (!list.is_array()) {
        errors.Add(field + ".colliders", "must be a list");
        return 0;
    }
    int made = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string f = field + ".colliders[" + std::to_string(i) + "]";
        const auto& c = list[i];
        Vector3 size = ReadVector3(c, "size", f + ".size", {1, 1, 1}, errors, true);
        if (size.x <= 0 || size.y <= 0 || size.z <= 0) {
            errors.Add(f + ".size", "every side must be > 0");
            // A skipped box leaves a hole in the numbering but not in the count: with the second
            // of three refused, the children end in Collider0 and Collider2 and the result is 2.
            continue;
        }
        GameObject& col = GameObject::Create(go.name + "Collider" + std::to_string(i), &go.transform());
        col.transform().SetLocalPosition(ReadVector3(c, "position", f + ".position", {}, errors));
        col.transform().SetLocalEulerAngles(ReadVector3(c, "rotation", f + ".rotation", {}, errors));
        std::string tag = ReadString(c, "tag", f + ".tag", "", errors);
        // Set only when given, so an untagged collider keeps the tag a new object starts with.
        if (!tag.empty()) col.tag = tag;
        auto& box = col.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = ReadBool(c, "trigger", f + ".trigger", false, errors);
        ++made;
    }
    return made;
}

// A moving prop's colliders ride on a kinematic body.
void MovingBody(GameObject& go, int colliders) {
    // Takes the count from AddColliders. A prop that is only looked at gets no body and stays out
    // of the physics.
    if (colliders == 0) return;
    auto& body = go.AddComponent<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
}

// The common first step of the factories that draw something: builds the prop's parts through the
// context and tags the object that holds them.
GameObject& Piece(PropContext& ctx, const nlohmann::json& s, const std::string& f) {
    GameObject& go = ctx.BuildPieces(s, f);
    std::string tag = ReadString(s, "tag", f + ".tag", "", ctx.errors);
    if (!tag.empty()) go.tag = tag;
    return go;
}

// A list of prop-like objects ("DashObjs", "Locations"), built inactive.
std::vector<Ref<GameObject>> InactiveSet(PropContext& ctx, const nlohmann::json& s, const std::string& key,
                                         const std::string& field, bool required) {
    std::vector<Ref<GameObject>> out;
    if (!s.contains(key) || !s[key].is_array() || s[key].empty()) {
        // An optional list may be left out, but one that is present must be a filled array.
        // Without required, no "Locations" is fine while an empty one is an error.
        if (required || s.contains(key)) ctx.errors.Add(field + "." + key, "must list at least one object");
        return out;
    }
    for (size_t i = 0; i < s[key].size(); ++i) {
        std::string f = field;
        f.append(".").append(key).append("[").append(std::to_string(i)).append("]");
        GameObject& go = Piece(ctx, s[key][i], f);
        AddColliders(go, s[key][i], f, ctx.errors);
        // Switched off only after its parts and colliders are in place, so the object is complete
        // when something activates it later.
        go.SetActive(false);
        out.emplace_back(&go);
    }
    return out;
}

std::shared_ptr<Texture> LoadTexture(const std::string& name) {
    return Texture::FromFile(std::string(QUORVANTA_ASSETS_DIR) + "/textures/" + name);
}

// Scenery that only looks: every part of one look is merged into one mesh, so a forest of a hundred trees is
// drawn in a few calls. Colliders may be given as for any prop.
PropRegistration scenery("Scenery", [](PropContext& ctx, const nlohmann::json& s, const std::string& f) {
    GameObject& go = Piece(ctx, s, f);
    // Has to come before AddColliders, whose boxes are children too: afterwards a prop with
    // colliders and no parts would pass as drawn.
    if (go.transform().childCount() == 0) ctx.errors.Add(f + ".parts", "nothing to draw");
    AddColliders(go, s, f, ctx.errors);
});

// Builds an intact pane with a trigger over it, and gives Break a function that makes the
// shattered version on demand. The shards do not exist until that function is called.
PropRegistration breakProp("Break", [](PropContext& ctx, const nlohmann::json& s, const std::string& f) {
    Vector3 size = ReadVector3(s, "size", f + ".size", {4, 3, 0.15f}, ctx.errors);
    Color color = ReadColor(s, "color", f + ".color", Color(0.6f, 0.85f, 1.0f, 0.45f), ctx.errors);
    int shards = ReadInt(s, "shards", f + ".shards", 16, ctx.errors);
    // Reports the range but does not stop the factory; the grid below keeps at least one column
    // and one row, so it never divides by zero.
    if (shards < 1 || shards > 64) ctx.errors.Add(f + ".shards", "must be 1..64");
    GameObject& pane = Piece(ctx, s, f);
    ShapePart glass;
    glass.size = size;
    glass.color = color;
    // An alpha below 1 makes the glass see-through, as the default of 0.45 does. The shards follow
    // the same rule and so match the pane.
    glass.transparent = color.a < 1.0f;
    AttachMergedParts(pane, {glass}, pane.name + "Glass");
    auto& trigger = pane.AddComponent<BoxCollider>();
    trigger.size = size;
    // A trigger reports the overlap without blocking, so the vehicle goes through the pane and is
    // not stopped by it.
    trigger.isTrigger = true;
    auto& brk = pane.AddComponent<Break>();
    // The shattered pane: pieces of glass that fall and tumble away from where the vehicle came through.
    brk.brokenObject = [size, color, shards](Scene& scene) -> GameObject& {
        // Size, colour and count are captured by value, because this runs long after the factory
        // and its JSON reference are gone. The root is returned without a position, so placing it
        // is up to the caller.
        GameObject& root = scene.CreateGameObject("BrokenGlass");
        // Picks the columns so that cells come out roughly square. For the default 4 by 3 pane and
        // 16 shards, the root of 16 * 4 / 3 is 4.62, which rounds to 5 columns; the floor of 0.1
        // guards the division for a very flat pane.
        int cols =
            std::max(1, static_cast<int>(std::round(std::sqrt(shards * size.x / std::max(size.y, 0.1f)))));
        // Rounds up so that the grid holds all shards: (16 + 4) / 5 gives 4 rows, 20 cells of
        // which the last row fills just one.
        int rows = std::max(1, (shards + cols - 1) / cols);
        for (int i = 0; i < shards; ++i) {
            int cx = i % cols, cy = i / cols;
            GameObject& piece = GameObject::Create("Shard" + std::to_string(i), &root.transform());
            // Nine tenths of a cell leaves a gap between neighbours: 0.72 by 0.675 in the example
            // of 5 by 4.
            Vector3 pieceSize{size.x / cols * 0.9f, size.y / rows * 0.9f, size.z};
            // The centre of the cell, with the grid centred on the root and row 0 at the bottom.
            // Shard 7 is in column 2, row 1, and lands at x = 2.5 / 5 * 4 - 2 = 0 and y = 1.5 / 4
            // * 3 - 1.5 = -0.375.
            piece.transform().SetLocalPosition(
                {(cx + 0.5f) / cols * size.x - size.x / 2, (cy + 0.5f) / rows * size.y - size.y / 2, 0});
            piece.transform().SetLocalEulerAngles(
                {Random::Range(0.0f, 40.0f), 0, Random::Range(0.0f, 360.0f)});
            ShapePart look;
            look.shape = "wedge";
            look.size = pieceSize;
            look.color = color;
            look.transparent = color.a < 1.0f;
            AttachMergedParts(piece, {look}, piece.name + "Mesh");
            piece.AddComponent<BoxCollider>().size = pieceSize;
            auto& body = piece.AddComponent<Rigidbody>();
            body.mass = 0.2f;
            // VelocityChange ignores the mass, so these are plain speeds: a little to the side,
            // some upwards, and 4 to 9 along +Z, the way the course runs.
            body.AddForce({Random::Range(-2.0f, 2.0f), Random::Range(0.5f, 3.0f), Random::Range(4.0f, 9.0f)},
                          ForceMode::VelocityChange);
        }
        return root;
    };
});

PropRegistration dashing("DashingObjects", [](PropContext& ctx, const nlohmann::json& s,
                                              const std::string& f) {
    GameObject& root = Piece(ctx, s, f);
    auto& d = root.AddComponent<DashingObjects>();
    d.DashObjs = InactiveSet(ctx, s, "DashObjs", f, true);
    // Whether this list must be there depends on the world's index, so the index has to be set
    // before the props are built.
    d.Locations = InactiveSet(ctx, s, "Locations", f, DashingObjects::HasLocations(ctx.world.index));
    // Piece takes no parent, so the finished objects are handed over to the root afterwards. From
    // then on they belong to this prop.
    for (auto& r : d.DashObjs) r->transform().SetParent(&root.transform(), true);
    for (auto& r : d.Locations) r->transform().SetParent(&root.transform(), true);
});

PropRegistration rampTexture("RampTextureChange", [](PropContext& ctx, const nlohmann::json& s,
                                                     const std::string& f) {
    // This prop draws nothing itself. It is an empty object whose component holds the textures and
    // the one material that the ramps share.
    auto& r = GameObject::Create(ReadString(s, "name", f + ".name", "RampTextureChange", ctx.errors),
                                 &ctx.propsRoot.transform())
                  .AddComponent<RampTextureChange>();
    if (!s.contains("Tex") || !s["Tex"].is_array() || s["Tex"].empty()) {
        ctx.errors.Add(f + ".Tex", "must list at least one texture");
        return;
    }
    for (size_t i = 0; i < s["Tex"].size(); ++i) {
        // An entry that is not a string becomes an empty name, which skips loading and ends in the
        // same error as a texture that was not found.
        std::string name = s["Tex"][i].is_string() ? s["Tex"][i].get<std::string>() : "";
        auto tex = name.empty() ? nullptr : LoadTexture(name);
        if (!tex)
            ctx.errors.Add(f + ".Tex[" + std::to_string(i) + "]",
                           "no texture \"" + name + "\" in assets/textures");
        else
            r.Tex.push_back(tex);
    }
    // One material for every ramp named (or every ramp of the course): drawing a texture changes them all.
    std::vector<std::string> names;
    if (s.contains("ramps") && s["ramps"].is_array())
        for (auto& n : s["ramps"])
            if (n.is_string()) names.push_back(n.get<std::string>());
    // Also reached when "ramps" is present but holds no strings, so such a list means every ramp
    // of the course.
    if (names.empty())
        for (auto& ramp : ctx.world.ramps) names.push_back(ramp.name);
    Color tint = ReadColor(s, "color", f + ".color", Color::white(), ctx.errors);
    // Starts on the first texture that loaded; with none loaded the material is the plain tint.
    r.Mat = Material::Create(tint, r.Tex.empty() ? nullptr : r.Tex.front());
    r.Mat->name = "RampMaterial";
    int found = 0;
    // Finds the drawn ramps by object name: the ramp "Ramp0" is looked for as "Ramp0Mesh". The
    // ramps must therefore be in the scene before this prop is built, and a change to that suffix
    // has to be made on both sides.
    for (auto& go : ctx.scene.objects())
        for (auto& n : names)
            if (go->name == n + "Mesh")
                if (auto* mr = go->GetComponent<MeshRenderer>()) {
                    mr->material = r.Mat;
                    ++found;
                }
    if (found == 0) ctx.errors.Add(f + ".ramps", "names no ramp of the course");
});

// An unknown word is reported and read as Rotation, so the component still gets a valid value.
// ReadAxis does the same with Y.
Typee ReadType(const nlohmann::json& s, const std::string& f, ContentErrors& errors) {
    std::string t = ReadString(s, "r_type", f + ".r_type", "Rotation", errors);
    if (t == "Pendulum") return Typee::Pendulum;
    if (t != "Rotation") errors.Add(f + ".r_type", "must be \"Rotation\" or \"Pendulum\"");
    return Typee::Rotation;
}
RotationAxis ReadAxis(const nlohmann::json& s, const std::string& f, ContentErrors& errors) {
    std::string a = ReadString(s, "axis", f + ".axis", "Y", errors);
    if (a == "X") return RotationAxis::X;
    if (a == "Z") return RotationAxis::Z;
    if (a != "Y") errors.Add(f + ".axis", "must be \"X\", \"Y\" or \"Z\"");
    return RotationAxis::Y;
}

PropRegistration rotate("RotateObject", [](PropContext& ctx, const nlohmann::json& s, const std::string& f) {
    GameObject& go = Piece(ctx, s, f);
    auto& r = go.AddComponent<RotateObject>();
    r.r_type = ReadType(s, f, ctx.errors);
    r.axis = ReadAxis(s, f, ctx.errors);
    r.speed = ReadFloat(s, "speed", f + ".speed", 0, ctx.errors);
    r.pendulum_dist = ReadFloat(s, "pendulum_dist", f + ".pendulum_dist", 30, ctx.errors);
    r.pendumum_time = ReadFloat(s, "pendumum_time", f + ".pendumum_time", 1.5f, ctx.errors);
    // The swing time matters to a pendulum only, so a rotating prop may hold any value here.
    if (r.r_type == Typee::Pendulum && !(r.pendumum_time > 0))
        ctx.errors.Add(f + ".pendumum_time", "must be > 0");
    // The argument is evaluated first: the collider children exist before the body is added, and
    // their number decides whether there is one.
    MovingBody(go, AddColliders(go, s, f, ctx.errors));
});

PropRegistration car("CarMov", [](PropContext& ctx, const nlohmann::json& s, const std::string& f) {
    GameObject& go = Piece(ctx, s, f);
    auto& c = go.AddComponent<CarMov>();
    c.speed = ReadFloat(s, "speed", f + ".speed", 4, ctx.errors);
    c.loopDistance = ReadFloat(s, "loopDistance", f + ".loopDistance", 0, ctx.errors);
    MovingBody(go, AddColliders(go, s, f, ctx.errors));
});

PropRegistration cloud("CloudMove", [](PropContext& ctx, const nlohmann::json& s, const std::string& f) {
    GameObject& go = Piece(ctx, s, f);
    auto& c = go.AddComponent<CloudMove>();
    c.Speed = ReadFloat(s, "Speed", f + ".Speed", 1, ctx.errors);
    c.loopDistance = ReadFloat(s, "loopDistance", f + ".loopDistance", 0, ctx.errors);
    MovingBody(go, AddColliders(go, s, f, ctx.errors));
});

PropRegistration uv("UVMapping", [](PropContext& ctx, const nlohmann::json& s, const std::string& f) {
    GameObject& go = Piece(ctx, s, f);
    float speed = ReadFloat(s, "speedOfMapping", f + ".speedOfMapping", 0.1f, ctx.errors);
    int surfaces = 0;
    // Looks at direct children only and gives each one with a renderer its own component, all at
    // the same speed. Adding components leaves the list of children unchanged, so the loop may go
    // on over it.
    for (Transform* child : go.transform().children())
        if (child->gameObject().GetComponent<MeshRenderer>()) {
            child->gameObject().AddComponent<UVMapping>().speedOfMapping = speed;
            ++surfaces;
        }
    if (surfaces == 0) ctx.errors.Add(f + ".parts", "nothing to scroll: the prop draws no parts");
    // No moving body here, unlike the car or the cloud: the prop itself stays in place.
    AddColliders(go, s, f, ctx.errors);
});

// A chunky spectator: a body, a big head, two arms; its colours from the prop's list.
GameObject& Spectator(GameObject& parent, int i, Color shirt, Color skin) {
    // The parts are laid out with the feet at the figure's origin: the legs reach from 0.005 to
    // 0.555 and the head ends at 1.87. A local height of 0 therefore stands the figure on the
    // prop's ground.
    GameObject& fig = GameObject::Create("Spectator" + std::to_string(i), &parent.transform());
    ShapePart body, head, armL, armR, legs;
    body.shape = "capsule";
    body.size = {0.55f, 0.9f, 0.4f};
    body.position = {0, 0.95f, 0};
    body.color = shirt;
    legs.shape = "box";
    legs.size = {0.42f, 0.55f, 0.3f};
    legs.position = {0, 0.28f, 0};
    legs.color = Color(0.2f, 0.25f, 0.45f);
    head.shape = "sphere";
    head.size = {0.5f, 0.5f, 0.5f};
    head.position = {0, 1.62f, 0};
    head.color = skin;
    armL.shape = armR.shape = "capsule";
    armL.size = armR.size = {0.16f, 0.6f, 0.16f};
    armL.position = {-0.36f, 1.2f, 0};
    armR.position = {0.36f, 1.2f, 0};
    armL.rotation = {0, 0, -150};  // arms up: cheering
    armR.rotation = {0, 0, 150};
    armL.color = armR.color = skin;
    AttachMergedParts(fig, {body, legs, head, armL, armR}, fig.name + "Mesh");
    return fig;
}

PropRegistration crowd("PublicAnimsControl", [](PropContext& ctx, const nlohmann::json& s,
                                                const std::string& f) {
    GameObject& root = Piece(ctx, s, f);
    int count = ReadInt(s, "count", f + ".count", 12, ctx.errors);
    if (count < 1 || count > 200) ctx.errors.Add(f + ".count", "must be 1..200");
    // Only x and z are used: the crowd is spread on the flat, and the height of the area is
    // ignored.
    Vector3 area = ReadVector3(s, "area", f + ".area", {10, 0, 3}, ctx.errors);
    Vector3 run = ReadVector3(s, "runDirection", f + ".runDirection", {0, 0, -1}, ctx.errors);
    float runSpeed = ReadFloat(s, "runSpeed", f + ".runSpeed", 4, ctx.errors);
    std::vector<Color> shirts;
    if (s.contains("colors") && s["colors"].is_array())
        for (size_t i = 0; i < s["colors"].size(); ++i) {
            Color c;
            if (ParseColor(s["colors"][i], c))
                shirts.push_back(c);
            else
                ctx.errors.Add(f + ".colors[" + std::to_string(i) + "]", "must be a colour");
        }
    if (shirts.empty()) shirts = {Color(0.9f, 0.3f, 0.3f), Color(0.3f, 0.6f, 0.95f), Color(1, 0.8f, 0.2f)};
    const Color skins[] = {Color(0.96f, 0.8f, 0.66f), Color(0.76f, 0.55f, 0.4f), Color(0.5f, 0.34f, 0.24f)};
    std::vector<Ref<Transform>> figures;
    std::vector<Vector3> homes;
    std::vector<float> phases;
    for (int i = 0; i < std::max(count, 0); ++i) {
        // Shirts go round in order while skins follow 0, 2, 1, 1, 0, 2, 2, 1, 0. With three
        // shirts, nine figures in a row thus show all nine pairings before the pattern repeats.
        GameObject& fig = Spectator(root, i, shirts[i % shirts.size()], skins[(i * 7 / 3) % 3]);
        // Centred on the prop: an area 10 wide puts figures between -5 and 5.
        Vector3 p{(Random::value() - 0.5f) * area.x, 0, (Random::value() - 0.5f) * area.z};
        fig.transform().SetLocalPosition(p);
        fig.transform().SetLocalEulerAngles({0, Random::Range(-25.0f, 25.0f), 0});
        figures.emplace_back(&fig.transform());
        // homes and phases run parallel to figures, and the clips below look them up by the same
        // index, so the three must grow together.
        homes.push_back(p);
        phases.push_back(Random::value());
    }
    // Idle: the crowd bounces and cheers. Run: every figure turns and runs off, bobbing fast.
    auto& anim = root.AddComponent<Animator>();
    AnimationClip idle;
    idle.length = 0.8f;
    idle.loop = true;
    idle.sample = [figures, homes, phases](float t) {
        for (size_t i = 0; i < figures.size(); ++i)
            if (Transform* fig = figures[i].get()) {
                // t runs from 0 to 1 over the clip, and the absolute sine gives two hops in its
                // 0.8 seconds. A whole turn per clip makes the end meet the start, and the phase
                // keeps the figures out of step: at t = 0, a phase of 0.25 is at the top, 0.25 up.
                float hop = std::fabs(std::sin((t + phases[i]) * 2 * Mathf::PI)) * 0.25f;
                fig->SetLocalPosition(homes[i] + Vector3{0, hop, 0});
            }
    };
    AnimationClip running;
    running.length = 6.0f;
    running.loop = false;
    // Shared, so that copies of the sample function use the same recorded positions; the function
    // cannot change a plain captured vector either.
    auto runStart = std::make_shared<std::vector<Vector3>>();
    running.sample = [figures, phases, run, runSpeed, runStart](float t) {
        // True on the first sample only, when the figures' current places are recorded. Starting
        // from homes would make them jump if they had been moved.
        if (runStart->size() != figures.size()) {
            runStart->clear();
            for (auto& f : figures) runStart->push_back(f ? f->localPosition() : Vector3{});
        }
        // A zero direction has no unit vector, so the crowd then runs along -Z.
        Vector3 dir = run.magnitude() > 0 ? run.normalized() : Vector3{0, 0, -1};
        // Turns t back into seconds and must agree with running.length: t = 0.5 is 3 seconds in.
        float seconds = t * 6.0f;
        for (size_t i = 0; i < figures.size(); ++i)
            if (Transform* fig = figures[i].get()) {
                // Spreads the crowd out by phase: a runSpeed of 4 gives speeds from 3.2 to 4.8.
                float speed = runSpeed * (0.8f + 0.4f * phases[i]);
                float bob = std::fabs(std::sin(seconds * 12 + phases[i] * 6)) * 0.18f;
                // Worked out from the recorded start and not from the last position, so the path
                // does not depend on the frame rate.
                fig->SetLocalPosition((*runStart)[i] + dir * (speed * seconds) + Vector3{0, bob, 0});
                // The run direction is in the prop's frame while the facing is set in world space,
                // so it is turned by the parent first. In a rotated prop the figures would
                // otherwise look away from where they run.
                fig->SetForward(fig->parent() ? fig->parent()->TransformDirection(dir) : dir);
            }
    };
    anim.AddState("Idle", idle);
    anim.AddState("Run", running);
    // Joins the two states by name, so renaming a state means changing it here as well.
    anim.AddTransition("Idle", "Run", "Run");
    root.AddComponent<PublicAnimsControl>().Anim = &anim;
});

}  // namespace
}  // namespace qv::content
