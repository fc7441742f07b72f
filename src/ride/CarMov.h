#pragma once
// A car drifting along its own forward axis at 2 x `speed` units per second, looping as `LoopingDrift` does
// (a street that never runs out of traffic).
#include "ride/LoopingDrift.h"

namespace qv {

class CarMov : public LoopingDrift {
public:
    float speed = 0;
    void Update() override;
};

}  // namespace qv
