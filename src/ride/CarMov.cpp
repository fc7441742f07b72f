/*
 * Scales the step by deltaTime, so a speed of 3 gives 6 units per second.
 */
#include "ride/CarMov.h"

#include "platform/core/Time.h"

namespace qv {

void CarMov::Update() {
    Drift({0, 0, 2.0f * speed * Time::deltaTime});
}

}  // namespace qv
