/*
 * Moves the camera every physics step in the first mode whose flag is set: final pan, final view,
 * changed position, plain follow, and last the steep view after the camera trigger. The order
 * matters because flags of earlier phases can still be set when a later one begins. PlayerMove
 * swaps the target to the ragdoll and then to the standing figure.
 */
#include "ride/SmoothFollow.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"
#include "ride/CamPositionChange.h"
#include "ride/FinalCameraAngle.h"
#include "ride/PlayerMove.h"

namespace qv {

void SmoothFollow::Awake() {
    instance = this;
}

void SmoothFollow::Start() {
    instance = this;
    if (GameObject* p = GameObject::FindWithTag("Player")) target = &p->transform();
}

void SmoothFollow::Approach(Vector3 p, float rate) {
    Vector3 pos = transform().position();
    // At rate 10 and a 0.02 s step a fifth of the gap closes; the clamp keeps a long step from
    // overshooting.
    transform().SetPosition(pos + (p - pos) * Mathf::Clamp(Time::fixedDeltaTime * rate, 0.0f, 1.0f));
}

void SmoothFollow::FixedUpdate() {
    Transform* t = target.get();
    if (!t) return;
    const float dt = Time::fixedDeltaTime;
    PlayerMove* pm = PlayerMove::instance.get();
    FinalCameraAngle* fca = FinalCameraAngle::instance.get();
    CamPositionChange* cpc = CamPositionChange::instance.get();
    const Vector3 tp = t->position();
    if (pm && pm->FinalCamPanning) {
        Vector3 e = transform().eulerAngles();
        // Turns by 1.1 degrees per second.
        e.y -= 1.1f * Mathf::Clamp(dt, 0.0f, 1.0f);
        transform().SetEulerAngles(e);
        return;
    }
    if (fca && fca->FinalModeOn) {
        if (!(pm && pm->CanCamZoomOut)) {
            Approach(tp + Vector3{-10.0f, DistanceV.y, DistanceV.z}, 30.0f);
            transform().LookAt(*t);
        } else {
            // Drifts back and up for as long as the scene lasts, tipping down to look into the jar.
            Approach(transform().position() + Vector3{-3.2f, 3.2f, 0.0f}, 2.0f);
            // Created once, because a new tween on every step would keep restarting the two-second
            // delay.
            if (!zoomTween_) {
                Vector3 e = transform().localEulerAngles();
                zoomTween_ = Tweens::LocalRotateTo(transform(), {45.0f, e.y, e.z}, 8.0f);
                zoomTween_->SetDelay(2.0f);
            }
        }
        return;
    }
    if (cpc && cpc->CaMChangePosTrigger) {
        // Clearing this also ends the wobble in PlayerMove, which needs CameraShift set.
        PlayerMove::CameraShift = false;
        Vector3 e = transform().eulerAngles();
        // A 0.02 s step tilts by 5 * 0.1 = 0.5 degrees.
        e.x -= 5.0f * Mathf::Clamp(dt * 5.0f, 0.0f, 1.0f);
        transform().SetEulerAngles(e);
        Approach(tp + Vector3{DistanceV_Xpos - 0.3f, DistanceV.y, DistanceV.z}, 30.0f);
        return;
    }
    if (!PlayerMove::CameraShift) {
        Approach(tp + DistanceV, 10.0f);
        return;
    }
    // The angles are set outright, so the view snaps round at once while the position glides.
    transform().SetEulerAngles({70.0f, 90.18f, 0.0f});
    Approach(tp + Vector3{DistanceV_Xpos, DistanceV.y, DistanceV.z}, 30.0f);
}

}  // namespace qv
