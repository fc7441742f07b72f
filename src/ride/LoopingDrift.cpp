/*
 * Keeps the local position found in Start and sums the step lengths, so the reset depends on
 * distance travelled, not on displacement.
 */
#include "ride/LoopingDrift.h"

#include "platform/core/Transform.h"

namespace qv {

void LoopingDrift::Start() {
    start_ = transform().localPosition();
}

void LoopingDrift::Drift(Vector3 step) {
    transform().Translate(step);
    travelled_ += step.magnitude();
    if (loopDistance > 0 && travelled_ >= loopDistance) {
        transform().SetLocalPosition(start_);
        travelled_ = 0;
    }
}

}  // namespace qv
