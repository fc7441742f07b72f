#pragma once
// A breakable pane: the first time the vehicle (an object whose root is tagged "Player") enters its trigger,
// the pane goes, a shattered copy takes its place for 5 s and the glass breaks on the effects channel.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace qv {

class Break : public Component {
public:
    Prefab brokenObject;
    bool IsDone = false;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace qv
