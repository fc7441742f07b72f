#pragma once
// Something drifting in a straight line. With `loopDistance` set, it starts over from where it began once it
// has come that far (a street that never runs out of traffic, a sky that never runs out of clouds).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class LoopingDrift : public Component {
public:
    float loopDistance = 0;
    void Start() override;

protected:
    // Moves by `step` along the object's own axes, and back to the start once `loopDistance` is covered.
    void Drift(Vector3 step);

private:
    Vector3 start_{};
    float travelled_ = 0;
};

}  // namespace qv
