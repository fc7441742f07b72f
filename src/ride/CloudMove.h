#pragma once
// A cloud (or tumbleweed) drifting along its own left axis at `Speed` units per second. With `loopDistance`
// set, it starts over from where it began once it has come that far.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class CloudMove : public Component {
public:
    float Speed = 0;
    float loopDistance = 0;
    void Start() override;
    void Update() override;

private:
    Vector3 start_{};
    float travelled_ = 0;
};

}  // namespace qv
