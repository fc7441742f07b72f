/*
 * Builds the rider from nested joint objects with primitive meshes hung on them, and turns the
 * joints to strike a pose. Build makes the tree of pelvis, torso, head and limbs; Pose then finds
 * each joint by name and sets its local angles, so the names link the two and must agree. The
 * standing and parachuting figures put a built figure under a root of their own, which carries the
 * animation and, for the parachute, the physics.
 */
#include "content/vehicles/RiderFigure.h"

#include <cmath>
#include <map>

#include "platform/core/Scene.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "ride/ParachuteOpen.h"

namespace qv::content {

namespace {
// One material per colour is kept for the whole run and shared by all figures, so changing a
// returned material recolours every part that uses it.
std::shared_ptr<Material> Mat(Color c) {
    static std::map<std::tuple<float, float, float>, std::shared_ptr<Material>> cache;
    auto k = std::make_tuple(c.r, c.g, c.b);
    auto it = cache.find(k);
    if (it != cache.end()) return it->second;
    auto m = Material::Create(c);
    cache[k] = m;
    return m;
}

GameObject& Joint(const std::string& name, Transform& parent, Vector3 at) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().SetLocalPosition(at);
    return go;
}

// The mesh gets a child object of its own, so its offset and tilt leave the joint alone. That
// child is named after the joint plus "Mesh" ("TorsoMesh"), so Find doesn't take it for the joint.
void Shape(Transform& parent, std::shared_ptr<Mesh> mesh, Color c, Vector3 at, Vector3 euler = {}) {
    GameObject& go = GameObject::Create(parent.gameObject().name + "Mesh", &parent);
    go.transform().SetLocalPosition(at);
    go.transform().SetLocalEulerAngles(euler);
    go.AddComponent<MeshRenderer>(std::move(mesh), Mat(c));
}

// A limb hangs along -Y, its lower half a child at the end of the upper, so turning the upper
// joint carries the lower one along. Each capsule is r longer than its bone and reaches r / 2 past
// both ends, which closes the gaps at the joints: an upper arm of 0.24 with r 0.065 runs from y
// 0.0325 to -0.2725.
void Limb(Transform& root, const char* upper, const char* lower, Vector3 at, float len1, float len2, float r,
          Color c1, Color c2, bool leg) {
    GameObject& a = Joint(upper, root, at);
    Shape(a.transform(), Mesh::Capsule(r, len1 + r, RiderLook::kLimbSegments), c1, {0, -len1 * 0.5f, 0});
    GameObject& b = Joint(lower, a.transform(), {0, -len1, 0});
    Shape(b.transform(), Mesh::Capsule(r * 0.9f, len2 + r, RiderLook::kLimbSegments), c2,
          {0, -len2 * 0.5f, 0});
    if (leg)
        Shape(b.transform(), Mesh::Box({r * 2.4f, r * 1.6f, r * 3.6f}), RiderLook::Boots(),
              {0, -len2, r * 0.8f});
    else
        Shape(b.transform(), Mesh::Sphere(r * 1.3f, 10, 8), RiderLook::Skin(), {0, -len2 - r * 0.4f, 0});
}

// Searches depth first and takes the first match, so a joint's name must occur only once in a
// figure.
Transform* Find(GameObject& root, const std::string& name) {
    if (root.name == name) return &root.transform();
    for (Transform* c : root.transform().children())
        if (Transform* t = Find(c->gameObject(), name)) return t;
    return nullptr;
}

// A joint that isn't found is skipped silently; a misspelt name shows only as a limb that doesn't
// move.
void Set(GameObject& fig, const std::string& joint, Vector3 euler) {
    if (Transform* t = Find(fig, joint)) t->SetLocalEulerAngles(euler);
}

struct PoseAngles {
    Vector3 root, torso, head, hipL, hipR, kneeL, kneeR, shoulderL, shoulderR, elbowL, elbowR;
};

// The angles are local and add up down the chain: in "sit" the knee's 90 cancels the hip's -90,
// and in "kneesUp" -125 + 140 leaves the shin 15 degrees off the vertical. Left and right mirror
// each other by the sign of Z. A name that matches no test gets "sit".
PoseAngles AnglesFor(const std::string& pose) {
    // Hip -90 brings the thigh forward (+Z); knee +90 hangs the shin down again; shoulder -90 points the
    // arm forward; Z turns the arms out to the sides.
    if (pose == "kneesUp")
        return {{},          {-5, 0, 0},  {},           {-125, 0, 8},  {-125, 0, -8},
                {140, 0, 0}, {140, 0, 0}, {-60, 0, 10}, {-60, 0, -10}, {-40, 0, 0},
                {-40, 0, 0}};
    if (pose == "lie")
        return {{-90, 0, 0}, {},         {20, 0, 0},  {0, 0, 5},   {0, 0, -5}, {5, 0, 0},
                {5, 0, 0},   {0, 0, 25}, {0, 0, -25}, {-20, 0, 0}, {-20, 0, 0}};
    if (pose == "inside")
        return {{},         {-10, 0, 0},   {-10, 0, 0},    {-10, 0, 0}, {-10, 0, 0}, {20, 0, 0},
                {20, 0, 0}, {-150, 0, 30}, {-150, 0, -30}, {-20, 0, 0}, {-20, 0, 0}};
    if (pose == "luge")
        return {{},        {-35, 0, 0}, {25, 0, 0},   {-88, 0, 6}, {-88, 0, -6}, {5, 0, 0},
                {5, 0, 0}, {10, 0, 35}, {10, 0, -35}, {-30, 0, 0}, {-30, 0, 0}};
    if (pose == "stand")
        return {{},        {5, 0, 0},   {},           {0, 0, 4},   {0, 0, -4}, {0, 0, 0},
                {0, 0, 0}, {-75, 0, 8}, {-75, 0, -8}, {-20, 0, 0}, {-20, 0, 0}};
    // "sit"
    return {{},           {-5, 0, 0},    {},          {-90, 0, 6}, {-90, 0, -6}, {90, 0, 0}, {90, 0, 0},
            {-55, 0, 12}, {-55, 0, -12}, {-35, 0, 0}, {-35, 0, 0}};
}
}  // namespace

GameObject& RiderFigure::Build(Scene& scene, const std::string& pose, const std::string& name) {
    GameObject& fig = GameObject::Create(name);
    GameObject& pelvis = Joint("Pelvis", fig.transform(), {});
    Shape(pelvis.transform(), Mesh::Box({0.34f, 0.18f, 0.22f}), RiderLook::Suit(), {});
    GameObject& torso = Joint("Torso", pelvis.transform(), {0, 0.08f, 0});
    Shape(torso.transform(), Mesh::Capsule(0.19f, 0.5f), RiderLook::Suit(), {0, 0.22f, 0});
    // A racing number on the chest.
    Shape(torso.transform(), Mesh::Box({0.16f, 0.14f, 0.02f}), Color(1, 1, 1), {0, 0.26f, 0.19f});
    GameObject& head = Joint("Head", torso.transform(), {0, 0.46f, 0});
    Shape(head.transform(), Mesh::Sphere(0.17f, 16, 12), RiderLook::Skin(), {0, 0.15f, 0});
    // Larger than the head but 0.05 higher and 0.03 further back, so the helmet's front ends at z
    // 0.16, short of the head's 0.17, and the face stays visible.
    Shape(head.transform(), Mesh::Sphere(0.19f, 16, 12), RiderLook::Helmet(), {0, 0.2f, -0.03f});
    Shape(head.transform(), Mesh::Box({0.05f, 0.05f, 0.4f}), RiderLook::Stripe(), {0, 0.37f, -0.02f});
    Shape(head.transform(), Mesh::Box({0.26f, 0.07f, 0.06f}), Color(0.2f, 0.3f, 0.45f), {0, 0.2f, 0.16f});
    // Eyes under the visor: the face reads at a distance.
    Shape(head.transform(), Mesh::Sphere(0.03f, 8, 6), Color(0.1f, 0.1f, 0.12f), {-0.06f, 0.13f, 0.155f});
    Shape(head.transform(), Mesh::Sphere(0.03f, 8, 6), Color(0.1f, 0.1f, 0.12f), {0.06f, 0.13f, 0.155f});
    Limb(torso.transform(), "UpperArm_L", "LowerArm_L", {-0.23f, 0.36f, 0}, 0.24f, 0.22f, 0.065f,
         RiderLook::Suit(), RiderLook::Suit(), false);
    Limb(torso.transform(), "UpperArm_R", "LowerArm_R", {0.23f, 0.36f, 0}, 0.24f, 0.22f, 0.065f,
         RiderLook::Suit(), RiderLook::Suit(), false);
    Limb(pelvis.transform(), "UpperLeg_L", "LowerLeg_L", {-0.1f, -0.06f, 0}, 0.3f, 0.3f, 0.08f,
         RiderLook::Suit(), RiderLook::Suit(), true);
    Limb(pelvis.transform(), "UpperLeg_R", "LowerLeg_R", {0.1f, -0.06f, 0}, 0.3f, 0.3f, 0.08f,
         RiderLook::Suit(), RiderLook::Suit(), true);
    // Has to come after the limbs, since Pose only turns joints that already exist.
    Pose(fig, pose);
    return fig;
}

// Writes all the joints, those with zero angles too, so nothing of an earlier pose remains. The
// root angle goes to the pelvis, not to the figure object, whose own rotation stays free for the
// caller.
void RiderFigure::Pose(GameObject& fig, const std::string& pose) {
    PoseAngles a = AnglesFor(pose);
    Set(fig, "Pelvis", a.root);
    Set(fig, "Torso", a.torso);
    Set(fig, "Head", a.head);
    Set(fig, "UpperLeg_L", a.hipL);
    Set(fig, "UpperLeg_R", a.hipR);
    Set(fig, "LowerLeg_L", a.kneeL);
    Set(fig, "LowerLeg_R", a.kneeR);
    Set(fig, "UpperArm_L", a.shoulderL);
    Set(fig, "UpperArm_R", a.shoulderR);
    Set(fig, "LowerArm_L", a.elbowL);
    Set(fig, "LowerArm_R", a.elbowR);
}

GameObject& RiderFigure::BuildStandUp(Scene& scene) {
    GameObject& root = GameObject::Create("StandUp");
    GameObject& fig = Build(scene, "stand", "Figure");
    fig.transform().SetParent(&root.transform(), false);
    // The hip sits 0.06 below the pelvis, the leg adds 0.3 + 0.3 and half a boot 0.064, which puts
    // the soles about 0.724 down.
    fig.transform().SetLocalPosition({0, 0.72f, 0});  // pelvis above the feet
    // Gets up and cheers: the arms swing up over the head and wave.
    auto& anim = root.AddComponent<Animator>();
    AnimationClip cheer;
    cheer.length = 1.2f;
    cheer.loop = true;
    // The clip holds a Ref and tests it on each sample, so it does nothing once the figure can no
    // longer be reached.
    Ref<GameObject> figRef = &fig;
    cheer.sample = [figRef](float t) {
        GameObject* f = figRef.get();
        if (!f) return;
        // Swings between -1 and 1 and enters the two arms with opposite signs: at 1 the left is at
        // -155 and the right at -175. Joints not set here, such as the legs, keep their "stand"
        // angles.
        float wave = std::sin(t * 2.0f * Mathf::PI);
        Set(*f, "UpperArm_L", {-165.0f + 10 * wave, 0, 25.0f});
        Set(*f, "UpperArm_R", {-165.0f - 10 * wave, 0, -25.0f});
        Set(*f, "LowerArm_L", {-15.0f, 0, 0});
        Set(*f, "LowerArm_R", {-15.0f, 0, 0});
        Set(*f, "Torso", {3.0f * wave, 0, 0});
    };
    anim.AddState("Cheer", cheer);
    return root;
}

GameObject& RiderFigure::BuildParachuting(Scene& scene) {
    GameObject& root = GameObject::Create("Parachute");
    GameObject& fig = Build(scene, "stand", "Figure");
    fig.transform().SetParent(&root.transform(), false);
    Pose(fig, "stand");
    // These follow Pose because it would overwrite them.
    Set(fig, "UpperArm_L", {-170, 0, 20});
    Set(fig, "UpperArm_R", {-170, 0, -20});
    Set(fig, "UpperLeg_L", {-15, 0, 6});
    Set(fig, "UpperLeg_R", {10, 0, -6});
    Set(fig, "LowerLeg_L", {25, 0, 0});
    Set(fig, "LowerLeg_R", {15, 0, 0});

    // The canopy: a striped dome on lines, built at full size and scaled down until it opens.
    GameObject& canopy = GameObject::Create("Canopy", &root.transform());
    canopy.transform().SetLocalPosition({0, 1.0f, 0});
    const Color stripes[] = {Color(0.95f, 0.2f, 0.2f), Color(1, 1, 1)};
    // Eight steps of 45 degrees close the circle, and the even count keeps two panels of one
    // colour from meeting.
    for (int i = 0; i < 8; ++i) {
        GameObject& panel = GameObject::Create("Panel" + std::to_string(i), &canopy.transform());
        panel.transform().SetLocalEulerAngles({0, 45.0f * i, 0});
        // Eight coloured lobes around the top form the dome.
        panel.AddComponent<MeshRenderer>(
            Mesh::Merge(
                {{Mesh::Sphere(1.0f, 12, 8),
                  Matrix4x4::TRS({0, 3.2f, 1.6f}, Quaternion::Euler(-35, 0, 0), {1.3f, 0.45f, 1.2f})}}),
            Mat(stripes[i % 2]));
        // The cylinder of length 1 is stretched to 3.6 and tilted by 38 degrees. Its lower end
        // lands near the canopy's origin (0.18 up, 0.14 out) and its upper end at the dome (3.0
        // up, 2.4 out).
        GameObject& line = GameObject::Create("Line" + std::to_string(i), &canopy.transform());
        line.transform().SetLocalEulerAngles({0, 45.0f * i, 0});
        line.AddComponent<MeshRenderer>(
            Mesh::Merge({{Mesh::Cylinder(0.012f, 1.0f, 4),
                          Matrix4x4::TRS({0, 1.6f, 1.25f}, Quaternion::Euler(38, 0, 0), {1, 3.6f, 1})}}),
            Mat(Color(0.9f, 0.9f, 0.9f)));
    }
    canopy.transform().SetLocalScale({0.05f, 0.05f, 0.05f});

    auto& rb = root.AddComponent<Rigidbody>();
    rb.mass = 64.0f;
    rb.drag = 0.1f;
    rb.constraints = RigidbodyConstraints::FreezeRotation;
    auto& body = root.AddComponent<CapsuleCollider>();
    body.radius = 0.25f;
    body.height = 1.5f;
    // The figure isn't lifted here, so the origin is the pelvis; the capsule spans y -0.85 to 0.65
    // and takes in the soles.
    body.center = {0, -0.1f, 0};
    auto& open = root.AddComponent<ParachuteOpen>();
    open.Rig = &rb;
    open.Paracute = &canopy;
    // The falling animation pulls the cord: its event opens the canopy.
    auto& anim = root.AddComponent<Animator>();
    AnimationClip fall;
    fall.length = 0.8f;
    // The clip has no sample function, only an event at 0.6 of its 0.8, so the figure keeps the
    // angles set above while it plays.
    Ref<ParachuteOpen> openRef = &open;
    fall.events = {{0.6f, "ParacuteOpen", [openRef] {
                        if (auto* o = openRef.get()) o->ParacuteOpen();
                    }}};
    anim.AddState("Fall", fall);
    return root;
}

}  // namespace qv::content
