#pragma once
// Implemented by components that want OnControllerColliderHit from the CharacterController on their
// object (the engine base class has no such hook, so the controller looks for this interface).
#include "platform/physics/ControllerColliderHit.h"

namespace qv {

class ControllerColliderHitHandler {
public:
    virtual ~ControllerColliderHitHandler() = default;
    virtual void OnControllerColliderHit(ControllerColliderHit& hit) = 0;
};

}  // namespace qv
