/*
 * Looks the rider up by name once in Start, then eases towards it every physics step, so the rider
 * must exist under that name before Start runs.
 */
#include "ride/ParacuteCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "showroom/ThirdPersonController.h"

namespace qv {

void ParacuteCamera::Start() {
    if (GameObject* p = GameObject::Find("Parachute")) ParacutePlayer = &p->transform();
}

void ParacuteCamera::FixedUpdate() {
    Transform* p = ParacutePlayer.get();
    const int level = ThirdPersonController::LevelNum;
    if ((level == 3 || level == 4) && p) transform().LookAt(*p);
    if (!p) return;
    Vector3 pos = transform().position();
    Vector3 goal = p->position() + Distance;
    // With a 0.02 s step the factor is 0.6, closing 60% of the gap.
    transform().SetPosition(pos + (goal - pos) * Mathf::Clamp(Time::fixedDeltaTime * 30.0f, 0.0f, 1.0f));
}

}  // namespace qv
