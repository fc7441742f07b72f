#pragma once
// On the root of each prepared vehicle: drives and steers its wheels from the touch controls (or the
// keyboard axes), keeps the wheel meshes on the wheels, turns the pitch towards RotatePlayerVal after the
// camera trigger, and ends the ride: touching "Ground" or an "OnlyRag" spot throws the rider off as a
// ragdoll, and a few seconds later the level-complete panel opens.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace qv {

class WheelCollider;
class Rigidbody;
class Transform;

class PlayerMove : public Component {
public:
    static inline Ref<PlayerMove> instance;
    static inline bool CameraShift = false;

    std::vector<Ref<WheelCollider>> wheels;
    std::vector<Ref<Transform>> Meshes;  // parallel to wheels
    float RotatePlayerVal = 0.0f;
    int OneRMinusOne = 1;
    bool Nophysics = false;
    Prefab RagdollPrefab;
    Prefab StandUp;
    Ref<GameObject> MainChar;

    bool CanRotate = false;
    bool Once = true;
    bool RagDollOnce = false;
    bool FinalCamPanning = false;
    bool CanCamZoomOut = false;
    Ref<GameObject> Rag;
    Ref<GameObject> StandUpObj;  // the standing figure once it exists

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    void ColliderDelay();
    void ColliderChange();
    void FinalSetup();
    void CreateRageDoll();
    void FreZe();
    void StandUpAnimDelay();
    void DelayLevelComplete();

private:
    Rigidbody* body() const;
};

}  // namespace qv
