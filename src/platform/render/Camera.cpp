/*
 * Keeps enabled cameras in a scene registry, picks the one that draws, and converts between world
 * space, GL clip space and screen pixels. The view matrix mirrors Z, so points in front have
 * negative eye z; the projection and WorldToScreenPoint both rely on this, taking -z as the depth.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/SceneRegistry.h"
#include "platform/render/Screen.h"

namespace qv {

void Camera::OnEnable() {
    SceneRegistry<Camera>::Add(this);
}
void Camera::OnDisable() {
    SceneRegistry<Camera>::Remove(this);
}
const std::vector<Camera*>& Camera::allCameras() {
    return SceneRegistry<Camera>::All();
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : SceneRegistry<Camera>::All())
        if (c->isActiveAndEnabled() && (!best || c->depth >= best->depth)) best = c;
    return best;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width) / static_cast<float>(std::max(1, Screen::height));
}

Matrix4x4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Unit scale, so scaling the camera's object does not stretch the view.
    Matrix4x4 world = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
    // Mirror Z: the engine looks along +Z, GL's eye space along -Z.
    return Matrix4x4::Scale({1, 1, -1}) * world.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    float f = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad / 2);
    float n = nearClipPlane, fa = farClipPlane;
    Matrix4x4 p;
    for (float& v : p.m) v = 0;
    p(0, 0) = f / aspect();
    p(1, 1) = f;
    p(2, 2) = (fa + n) / (n - fa);
    p(2, 3) = 2 * fa * n / (n - fa);
    p(3, 2) = -1;
    return p;
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
    Matrix4x4 v = viewMatrix();
    Vector3 eye = v.MultiplyPoint3x4(w);
    Matrix4x4 p = projectionMatrix();
    float cx = p(0, 0) * eye.x, cy = p(1, 1) * eye.y, cw = -eye.z;
    // A point level with the camera has w near 0, which would divide by zero.
    if (std::fabs(cw) < 1e-6f) cw = 1e-6f;
    return {(cx / cw * 0.5f + 0.5f) * Screen::width, (cy / cw * 0.5f + 0.5f) * Screen::height, -eye.z};
}

Camera::Ray Camera::ScreenPointToRay(Vector2 s) const {
    // The centre of an 800x600 screen, (400, 300), gives 0, 0 and so the camera's forward; at 60
    // degrees the top edge gives a local y of about 0.577.
    float ndcX = s.x / Screen::width * 2 - 1, ndcY = s.y / Screen::height * 2 - 1;
    float t = std::tan(fieldOfView * Mathf::Deg2Rad / 2);
    Vector3 local{ndcX * t * aspect(), ndcY * t, 1};
    const Transform& tr = transform();
    return {tr.position(), (tr.rotation() * local).normalized()};
}

}  // namespace qv
