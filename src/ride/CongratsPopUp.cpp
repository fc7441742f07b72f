/*
 * Pops in the panel's objects on start and loads the vehicle selection from its button handler.
 */
#include "ride/CongratsPopUp.h"

#include "platform/core/SceneManager.h"
#include "platform/core/Tween.h"

namespace qv {

void CongratsPopUp::Start() {
    PopIn(anims);
}

void CongratsPopUp::OnLetsGoClick() {
    SceneManager::LoadScene("VehicleSelection");
}

}  // namespace qv
