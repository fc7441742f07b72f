/*
 * Restarts the scale-in on each enable, so a reopened panel pops again.
 */
#include "ride/StarsScr.h"

#include "platform/core/Transform.h"
#include "platform/core/Tween.h"

namespace qv {

void StarsScr::OnEnable() {
    Tweens::ScaleFrom(transform(), Vector3::zero(), 0.5f)->SetEase(Ease::OutBack);
}

}  // namespace qv
