/*
 * Switches the view between two cameras found by object name, with CamVal recording the choice: 0
 * for the main camera, 1 for the player camera. Start looks both up, points the chase camera at
 * the tagged vehicle and begins on the main one.
 */
#include "ride/CamChange.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "ride/Audio.h"
#include "ride/PlayerMove.h"
#include "ride/ThirdPersonCamera.h"

namespace qv {

// Only the Camera component is switched, so the object and its other components stay active.
void CamChange::EnableCamera(GameObject* go, bool on) {
    if (!go) return;
    if (auto* c = go->GetComponent<Camera>()) c->SetEnabled(on);
}

void CamChange::Start() {
    instance = this;
    G = GameObject::Find("Main Camera");
    Go = GameObject::Find("PlayerCamera");
    // The player camera rides behind the vehicle.
    if (GameObject* go = Go.get())
        if (auto* chase = go->GetComponent<ThirdPersonCamera>())
            if (GameObject* p = GameObject::FindWithTag("Player")) {
                chase->target = &p->transform();
                chase->Snap();
            }
    EnableCamera(Go.get(), false);
    EnableCamera(G.get(), true);
}

void CamChange::CameraChange() {
    if (auto* a = Audio::instance.get()) a->OnButtonClick(a->ButtonClip);
    if (CamVal != 0) {
        CamVal = 0;
        EnableCamera(Go.get(), false);
        EnableCamera(G.get(), true);
    } else {
        CamVal = 1;
        EnableCamera(Go.get(), true);
        EnableCamera(G.get(), false);
    }
}

void CamChange::OnRetryClick() {
    // CameraShift is static and outlives the scene, so reloading alone would not clear it.
    PlayerMove::CameraShift = false;
    SceneManager::LoadScene(SceneManager::GetActiveScene().name());
}

}  // namespace qv
