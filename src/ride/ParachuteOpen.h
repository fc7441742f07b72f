#pragma once
// On the parachuting rider: silences the ride, and when its animation calls ParacuteOpen the canopy
// springs open, the fall slows, and the try-again panel follows.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace qv {

class GameObject;
class Rigidbody;

class ParachuteOpen : public Component {
public:
    Ref<Rigidbody> Rig;
    Ref<GameObject> Paracute;  // the canopy, starting small

    void Start() override;
    void ParacuteOpen();
    bool opened() const { return opened_; }

private:
    bool opened_ = false;
};

}  // namespace qv
