#include "ride/CloudMove.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace qv {

void CloudMove::Start() {
    start_ = transform().localPosition();
}

void CloudMove::Update() {
    float step = Speed * Time::deltaTime;
    transform().Translate({-step, 0, 0});
    travelled_ += std::fabs(step);
    if (loopDistance > 0 && travelled_ >= loopDistance) {
        transform().SetLocalPosition(start_);
        travelled_ = 0;
    }
}

}  // namespace qv
