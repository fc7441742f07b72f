#include "ride/CarMov.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace qv {

void CarMov::Start() {
    start_ = transform().localPosition();
}

void CarMov::Update() {
    float step = 2.0f * speed * Time::deltaTime;
    transform().Translate({0, 0, step});
    travelled_ += std::fabs(step);
    if (loopDistance > 0 && travelled_ >= loopDistance) {
        transform().SetLocalPosition(start_);
        travelled_ = 0;
    }
}

}  // namespace qv
