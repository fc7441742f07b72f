/*
 * Raises a flag and plays the whoosh when any collider enters; nothing here lowers the flag again.
 */
#include "ride/CamPositionChange.h"

#include "ride/Audio.h"

namespace qv {

void CamPositionChange::Awake() {
    instance = this;
}

void CamPositionChange::OnTriggerEnter(Collider& other) {
    CaMChangePosTrigger = true;
    if (auto* a = Audio::instance.get()) a->OnButtonClick(a->CameraPosChangeClip);
}

}  // namespace qv
