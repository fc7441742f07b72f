#pragma once
// The parachute camera: follows the parachuting rider (and looks at it on the indoor worlds).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace qv {

class Transform;

class ParacuteCamera : public Component {
public:
    Ref<Transform> ParacutePlayer;
    Vector3 Distance{0, 2, -8};

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace qv
