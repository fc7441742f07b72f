#pragma once
// A cloud (or tumbleweed) drifting along its own left axis at `Speed` units per second, looping as
// `LoopingDrift` does.
#include "ride/LoopingDrift.h"

namespace qv {

class CloudMove : public LoopingDrift {
public:
    float Speed = 0;
    void Update() override;
};

}  // namespace qv
