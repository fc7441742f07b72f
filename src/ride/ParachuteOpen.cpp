/*
 * Works in two stages: Start changes the sound and calls AllControlsOff on the final camera, then
 * a separate ParacuteOpen call starts the canopy tween, sets the drag and schedules the panel.
 */
#include "ride/ParachuteOpen.h"

#include "platform/core/GameObject.h"
#include "platform/core/Tween.h"
#include "platform/physics/Rigidbody.h"
#include "ride/Audio.h"
#include "ride/FinalCameraAngle.h"
#include "ride/UIHandler.h"

namespace qv {

void ParachuteOpen::Start() {
    if (auto* f = FinalCameraAngle::instance.get()) f->AllControlsOff();
    if (auto* a = Audio::instance.get()) {
        Audio::ClearClip(a->MenuGamePlay);
        a->OnButtonClick(a->PlayerSafe);
        Audio::ClearClip(a->VehicleSound);
    }
}

void ParachuteOpen::ParacuteOpen() {
    opened_ = true;
    if (GameObject* canopy = Paracute.get())
        Tweens::ScaleTo(canopy->transform(), {0.8f, 0.8f, 0.8f}, 5.0f)->SetEase(Ease::OutElastic);
    if (Rigidbody* rb = Rig.get()) rb->drag = 1.0f;
    // The UIHandler is looked up when the three seconds are over, not when the canopy opens.
    Invoke("CallTryAgain", 3.0f, [] {
        if (auto* ui = UIHandler::instance.get()) ui->CallTryAgainBg();
    });
}

}  // namespace qv
