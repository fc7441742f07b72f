/*
 * Replaces a vehicle with a loose falling body and a parachuting rider on the first matching
 * contact. The handler frees the body, switches the vehicle off, then passes the view from the
 * main camera to the parachute camera, which starts from the same pose so the picture doesn't
 * jump.
 */
#include "ride/ParacuteTrigger.h"

#include <algorithm>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace qv {

namespace {
// A box around the drawn meshes under `go`, in its own frame, so the fallen body lands on the ground.
void AddBoundsCollider(GameObject& go) {
    // The inverted start values let the first corner set both bounds.
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    Matrix4x4 toLocal = go.transform().worldToLocalMatrix();
    for (auto* r : go.GetComponentsInChildren<MeshRenderer>(true)) {
        if (!r->mesh) continue;
        Matrix4x4 m = toLocal * r->transform().localToWorldMatrix();
        const Vector3 a = r->mesh->boundsMin(), b = r->mesh->boundsMax();
        // Bits 0, 1 and 2 of k choose the maximum or minimum in x, y and z, so k = 5 gives (b.x,
        // a.y, b.z). All eight corners are needed, since a rotated child can have its extremes at
        // any of them.
        for (int k = 0; k < 8; ++k) {
            Vector3 p = m.MultiplyPoint3x4({k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z});
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    }
    // Still inverted means no mesh was found, so no box is added.
    if (lo.x > hi.x) return;
    auto& box = go.AddComponent<BoxCollider>();
    box.center = (lo + hi) * 0.5f;
    // A side thinner than 0.1 is raised to 0.1, so a flat mesh still gets some volume.
    box.size = {std::max(0.1f, hi.x - lo.x), std::max(0.1f, hi.y - lo.y), std::max(0.1f, hi.z - lo.z)};
}
}  // namespace

void ParacuteTrigger::OnTriggerEnter(Collider& other) {
    if (OnlyOnce || other.gameObject().name != "Collider") return;
    ColObj = &other.gameObject();
    OnlyOnce = true;
    InstPos = other.transform().position();

    // The vehicle and its rider vanish; its body falls on its own.
    GameObject& root = other.root();
    if (root.transform().childCount() > 0) {
        Transform& child = root.transform().GetChild(0);
        // Once detached, the body no longer belongs to the root and stays active when that is
        // switched off below.
        child.SetParent(nullptr, true);
        GameObject& body = child.gameObject();
        AddBoundsCollider(body);
        auto& rb = body.AddComponent<Rigidbody>();
        rb.mass = 20.0f;
        rb.AddForceAtPosition({0, 0, -1}, child.position());
    }
    root.SetActive(false);

    Vector3 camPos;
    Quaternion camRot;
    if (GameObject* cam = MainCamera.get()) {
        camPos = cam->transform().position();
        camRot = cam->transform().rotation();
        cam->SetActive(false);
    }
    if (ParachutePrefab) {
        GameObject& rider = Instantiate(ParachutePrefab, InstPos, Quaternion::identity());
        // ParacuteCamera searches for this name in its Start, so the rider is named before that
        // camera's object is activated.
        rider.name = "Parachute";
        Spawned = &rider;
    }
    if (GameObject* pc = ParachuteCameraObj.get()) {
        pc->transform().SetPositionAndRotation(camPos, camRot);
        pc->SetActive(true);
    }
}

}  // namespace qv
