#pragma once
// What a pointer handler is told: where the pointer is and which objects it pressed and drags.
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace qv {

class GameObject;

struct PointerEventData {
    int pointerId = 0;  // -1 the mouse, 0.. touches
    Vector2 position;   // screen pixels, origin bottom-left
    Vector2 pressPosition;
    Vector2 delta;                 // since the previous event of this pointer
    Ref<GameObject> pointerEnter;  // object of the top-most raycast target under the pointer
    Ref<GameObject> pointerPress;  // object that received the press
    Ref<GameObject> pointerDrag;   // object that receives drags
    bool dragging = false;
    bool eligibleForClick = false;
    float scrollDelta = 0;
};

}  // namespace qv
