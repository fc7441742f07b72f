/*
 * Assembles the rider's ragdoll as a tree of jointed rigidbodies: the pelvis is the root, the legs
 * and spine hang from it, and the head and arms hang from the spine. Each part gets its collider
 * and body first and then a joint to its parent's body, so the tree has to be built from the
 * pelvis outwards. What is drawn sits on separate child objects without colliders, so looks can
 * change without touching the physics. The eleven bodies weigh 64 in all, the pelvis and spine
 * being the heaviest.
 */
#include "content/RagdollPrefab.h"

#include <cmath>

#include "content/vehicles/RiderFigure.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Ragdoll.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"

namespace qv {

namespace {
// The rider's look (content/vehicles/RiderFigure.h): the ragdoll is the same chunky figure.
struct Look {
    // Each Build makes one set of these, and all parts of that doll share it. Shirt and trousers
    // have the same colour but are separate materials.
    std::shared_ptr<Material> skin = Material::Create(content::RiderLook::Skin());
    std::shared_ptr<Material> shirt = Material::Create(content::RiderLook::Suit());
    std::shared_ptr<Material> trousers = Material::Create(content::RiderLook::Suit());
    std::shared_ptr<Material> helmet = Material::Create(content::RiderLook::Helmet());
    std::shared_ptr<Material> stripe = Material::Create(content::RiderLook::Stripe());
    std::shared_ptr<Material> boots = Material::Create(content::RiderLook::Boots());
    std::shared_ptr<Material> visor = Material::Create(Color(0.2f, 0.3f, 0.45f));
};

// A drawn shape on its own child, so that it can sit off the part's origin and lie along any axis.
void Visual(Scene& scene, Transform& part, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
            Vector3 pos, Vector3 euler = {}) {
    // The name comes from the part, so a part with several shapes, such as the head, has several
    // children of the same name.
    GameObject& v = scene.CreateGameObject(part.gameObject().name + "Mesh");
    v.transform().SetParent(&part, false);
    v.transform().SetLocalPosition(pos);
    v.transform().SetLocalEulerAngles(euler);
    v.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
}

Rigidbody& Body(GameObject& go, float mass) {
    auto& rb = go.AddComponent<Rigidbody>();
    rb.mass = mass;
    rb.angularDrag = 0.5f;
    return rb;
}

// The local position is where the part meets its parent (hip, knee, neck, shoulder, elbow). Cone
// and Hinge set no anchor of their own, so colliders and shapes are shifted away from this origin
// instead.
GameObject& Part(Scene& scene, const char* name, Transform& parent, Vector3 localPosition) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetParent(&parent, false);
    go.transform().SetLocalPosition(localPosition);
    return go;
}

// `direction` picks the long axis: 0 is X, used for the arms, and 1 is Y, used for the legs.
CapsuleCollider& Capsule(GameObject& go, float radius, float height, int direction, Vector3 center) {
    auto& c = go.AddComponent<CapsuleCollider>();
    c.radius = radius;
    c.height = height;
    c.direction = direction;
    c.center = center;
    return c;
}

// A joint with a twist range about `axis` and two swing limits, in degrees. No call here passes
// swing2, so the second swing is held to 1 degree and the part swings almost in one plane.
void Cone(GameObject& go, Rigidbody& to, Vector3 axis, float low, float high, float swing1,
          float swing2 = 1.0f) {
    auto& j = go.AddComponent<CharacterJoint>();
    j.connectedBody = &to;
    j.axis = axis;
    // The swing axis must not lie along the twist axis, so a nearly vertical twist axis takes X
    // and any other takes Y.
    j.swingAxis = std::abs(axis.y) > 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    j.lowTwistLimit.limit = low;
    j.highTwistLimit.limit = high;
    j.swing1Limit.limit = swing1;
    j.swing2Limit.limit = swing2;
}

void Hinge(GameObject& go, Rigidbody& to, Vector3 axis, float min, float max) {
    auto& j = go.AddComponent<HingeJoint>();
    j.connectedBody = &to;
    j.axis = axis;
    j.useLimits = true;
    j.limits = {min, max};
}

// `side` is -1 for the left and 1 for the right and only mirrors the hip's x offset; the knee and
// hip turn about X, so their limits are the same on both sides.
void Leg(Scene& scene, const Look& look, Transform& pelvis, Rigidbody& pelvisBody, float side,
         const char* upper, const char* lower) {
    GameObject& thigh = Part(scene, upper, pelvis, {0.1f * side, -0.1f, 0.0f});
    Capsule(thigh, 0.07f, 0.42f, 1, {0, -0.2f, 0});
    Rigidbody& thighBody = Body(thigh, 7.0f);
    Cone(thigh, pelvisBody, {1, 0, 0}, -20.0f, 70.0f, 30.0f);
    // The shin is attached before any shape is drawn, so it stays the thigh's first child. Its
    // origin is the knee, at the lower end of the thigh's capsule.
    GameObject& shin = Part(scene, lower, thigh.transform(), {0, -0.42f, 0});
    Capsule(shin, 0.06f, 0.44f, 1, {0, -0.21f, 0});
    Body(shin, 4.0f);
    Hinge(shin, thighBody, {1, 0, 0}, -3.0f, 110.0f);  // the foot goes back, hardly forward
    Visual(scene, thigh.transform(), Mesh::Capsule(0.07f, 0.42f, content::RiderLook::kLimbSegments),
           look.trousers, {0, -0.2f, 0});
    Visual(scene, shin.transform(), Mesh::Capsule(0.06f, 0.44f, content::RiderLook::kLimbSegments),
           look.trousers, {0, -0.21f, 0});
    Visual(scene, shin.transform(), Mesh::Box({0.14f, 0.1f, 0.22f}), look.boots, {0, -0.44f, 0.04f});
}

void Arm(Scene& scene, const Look& look, Transform& spine, Rigidbody& spineBody, float side,
         const char* upper, const char* lower) {
    GameObject& arm = Part(scene, upper, spine, {0.2f * side, 0.38f, 0.0f});
    // The centre lies half the length out, so the capsule runs from the shoulder to 0.3, where the
    // forearm begins.
    Capsule(arm, 0.05f, 0.3f, 0, {0.15f * side, 0, 0});
    Rigidbody& armBody = Body(arm, 3.0f);
    Cone(arm, spineBody, {0, 0, 1}, -70.0f, 10.0f, 50.0f);
    GameObject& fore = Part(scene, lower, arm.transform(), {0.3f * side, 0, 0});
    Capsule(fore, 0.045f, 0.3f, 0, {0.15f * side, 0, 0});
    Body(fore, 2.0f);
    // The arms point opposite ways along X, so the same forward bend has opposite signs about Y:
    // up to 90 on the left, down to -90 on the right, with 3 degrees of play the other way.
    Hinge(fore, armBody, {0, 1, 0}, side < 0 ? -3.0f : -90.0f,
          side < 0 ? 90.0f : 3.0f);  // the hand goes forward
    // The capsule mesh stands along Y, so it is turned 90 degrees about Z to match the collider,
    // which lies along X through its `direction`.
    Visual(scene, arm.transform(), Mesh::Capsule(0.05f, 0.3f, content::RiderLook::kLimbSegments), look.shirt,
           {0.15f * side, 0, 0}, {0, 0, 90});
    Visual(scene, fore.transform(), Mesh::Capsule(0.045f, 0.3f, content::RiderLook::kLimbSegments),
           look.shirt, {0.15f * side, 0, 0}, {0, 0, 90});
    Visual(scene, fore.transform(), Mesh::Sphere(0.07f, 10, 8), look.skin, {0.31f * side, 0, 0});
}
}  // namespace

GameObject& RagdollPrefab::Build(Scene& scene) {
    Look look;
    GameObject& root = scene.CreateGameObject("Ragdoll");
    // The Ragdoll component goes on the root, the same object as the pelvis body, which has no
    // joint and so moves freely.
    root.AddComponent<Ragdoll>();
    auto& hips = root.AddComponent<BoxCollider>();
    hips.size = {0.32f, 0.2f, 0.2f};
    Rigidbody& pelvis = Body(root, 12.0f);

    Leg(scene, look, root.transform(), pelvis, -1.0f, "UpperLeg_L", "LowerLeg_L");

    GameObject& spine = Part(scene, "Spine", root.transform(), {0, 0.12f, 0});
    auto& chest = spine.AddComponent<BoxCollider>();
    chest.size = {0.34f, 0.42f, 0.2f};
    // Half the box height, so the chest stands on the spine's origin and ends at 0.42. It starts
    // 0.02 above the top of the hips.
    chest.center = {0, 0.21f, 0};
    Rigidbody& spineBody = Body(spine, 15.0f);
    Cone(spine, pelvis, {1, 0, 0}, -20.0f, 20.0f, 10.0f);

    GameObject& head = Part(scene, "Head", spine.transform(), {0, 0.45f, 0});
    auto& skull = head.AddComponent<SphereCollider>();
    skull.radius = 0.15f;
    // The sphere's lowest point is 0.03 under the neck at 0.45, which brings it down to the top of
    // the chest at 0.42.
    skull.center = {0, 0.12f, 0};
    Body(head, 5.0f);
    Cone(head, spineBody, {1, 0, 0}, -40.0f, 25.0f, 25.0f);

    Arm(scene, look, spine.transform(), spineBody, -1.0f, "UpperArm_L", "LowerArm_L");
    Arm(scene, look, spine.transform(), spineBody, 1.0f, "UpperArm_R", "LowerArm_R");

    Leg(scene, look, root.transform(), pelvis, 1.0f, "UpperLeg_R", "LowerLeg_R");

    // Drawn shapes last, so the root's first children stay the left leg, the spine and the right leg.
    Visual(scene, root.transform(), Mesh::Box(hips.size), look.trousers, {});
    // Reusing the collider's size and centre keeps the drawn chest and the solid one the same.
    Visual(scene, spine.transform(), Mesh::Box(chest.size), look.shirt, chest.center);
    // A big head in a helmet, like the seated figure.
    Visual(scene, head.transform(), Mesh::Sphere(0.17f, 16, 12), look.skin, skull.center);
    // Larger than the head but set back and up: its front reaches 0.16 while the skin reaches
    // 0.17, so the face shows.
    Visual(scene, head.transform(), Mesh::Sphere(0.19f, 16, 12), look.helmet,
           skull.center + Vector3{0, 0.05f, -0.03f});
    Visual(scene, head.transform(), Mesh::Box({0.05f, 0.05f, 0.4f}), look.stripe,
           skull.center + Vector3{0, 0.22f, -0.02f});
    // The visor runs from 0.13 to 0.19 in depth, so it stands out in front of both the helmet and
    // the face.
    Visual(scene, head.transform(), Mesh::Box({0.26f, 0.07f, 0.06f}), look.visor,
           skull.center + Vector3{0, 0.05f, 0.16f});
    return root;
}

}  // namespace qv
