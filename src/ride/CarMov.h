#pragma once
// A car drifting along its own forward axis at 2 x `speed` units per second. With `loopDistance` set, it
// starts over from where it began once it has come that far (a street that never runs out of traffic).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class CarMov : public Component {
public:
    float speed = 0;
    float loopDistance = 0;
    void Start() override;
    void Update() override;

private:
    Vector3 start_{};
    float travelled_ = 0;
};

}  // namespace qv
