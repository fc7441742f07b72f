#pragma once
// Fades and locks a whole subtree: alpha multiplies every graphic below; interactable false makes every
// control below ignore the pointer; blocksRaycasts false lets the pointer through the subtree.
#include "platform/core/Component.h"

namespace qv {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace qv
