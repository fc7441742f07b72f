#pragma once
// The parachute volume: a vehicle's "Collider" that enters makes the vehicle vanish, its body fall on its
// own, and the rider float down under a parachute filmed by its own camera.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace qv {

class ParacuteTrigger : public Component {
public:
    Ref<GameObject> MainCamera;
    Prefab ParachutePrefab;
    Ref<GameObject> ParachuteCameraObj;
    Vector3 InstPos;
    bool OnlyOnce = false;
    Ref<GameObject> ColObj;
    Ref<GameObject> Spawned;  // the parachuting rider

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace qv
