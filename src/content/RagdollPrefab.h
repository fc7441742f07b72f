#pragma once
// The humanoid ragdoll rider: eleven bodies (pelvis, spine, head, upper and lower arms and legs) tied
// by character joints (hips, spine, neck, shoulders) and hinges (knees, elbows), about 64 kg and
// 1.7 m tall. The root is the pelvis; its children are, in order, the left leg, the spine (with the
// head and the arms) and the right leg, so child 1 is the torso. The root's origin is the pelvis
// centre; the feet hang about 0.95 m below it.
#include "platform/core/GameObject.h"

namespace qv {

class RagdollPrefab {
public:
    static GameObject& Build(Scene& scene);
    static Prefab prefab() { return &RagdollPrefab::Build; }
};

}  // namespace qv
