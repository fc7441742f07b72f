/*
 * Runs a short crash view governed by TempObj. OnTriggerEnter sets it to the object that entered,
 * Update keeps the crash camera on that vehicle while it is set, and the delayed MainCameraOn
 * clears it and hands the picture back.
 */
#include "ride/FinalCameraAngle.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "ride/Audio.h"
#include "ride/CamChange.h"

namespace qv {

void FinalCameraAngle::Awake() {
    instance = this;
}

void FinalCameraAngle::OnTriggerEnter(Collider& other) {
    GameObject& root = other.root();
    if (!root.CompareTag("Player")) return;
    // A vehicle has more than one collider; while its crash view shows, the others entering change nothing.
    if (GameObject* shown = TempObj.get(); shown && &shown->transform().root().gameObject() == &root) return;
    TempObj = &other.gameObject();
    if (auto* rb = root.GetComponent<Rigidbody>()) {
        rb->AddForce({0, 0, 5}, ForceMode::Impulse);
        // Lifting the constraints frees all axes, so the body can tumble after the push.
        rb->constraints = RigidbodyConstraints::None;
    }
    if (auto* a = Audio::instance.get()) {
        // The vehicle channel loops, so the engine would keep running through the crash unless
        // stopped here.
        Audio::ClearClip(a->VehicleSound);
        a->OnButtonClick(a->PlayerScreaming);
    }
    AllControlsOff();
    QV_INVOKE(MainCameraOn, 1.5f);
}

void FinalCameraAngle::Update() {
    GameObject* temp = TempObj.get();
    if (!temp) return;
    // Repeated every frame of the crash view, so a press of the camera button meanwhile cannot
    // leave a ride camera on.
    if (auto* cc = CamChange::instance.get()) {
        CamChange::EnableCamera(cc->G.get(), false);
        CamChange::EnableCamera(cc->Go.get(), false);
    }
    if (GameObject* cam = CameraToShow.get()) {
        cam->SetActive(true);
        cam->transform().LookAt(temp->transform().root().position());
    }
}

void FinalCameraAngle::MainCameraOn() {
    if (auto* cc = CamChange::instance.get()) CamChange::EnableCamera(cc->G.get(), true);
    // Has to be cleared along with hiding the crash camera; otherwise the next Update would show
    // it again and turn the main camera off.
    TempObj = nullptr;
    FinalModeOn = true;
    if (GameObject* cam = CameraToShow.get()) cam->SetActive(false);
}

void FinalCameraAngle::AllControlsOff() {
    for (auto& c : TotalCanvas)
        if (GameObject* go = c.get()) go->SetActive(false);
}

}  // namespace qv
