/*
 * Turns Speed into a step along negative x that does not depend on frame rate.
 */
#include "ride/CloudMove.h"

#include "platform/core/Time.h"

namespace qv {

void CloudMove::Update() {
    Drift({-Speed * Time::deltaTime, 0, 0});
}

}  // namespace qv
