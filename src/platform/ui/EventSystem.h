#pragma once
// Delivers pointer input to the user interface. One per engine, created on first use; it takes part in the
// frame (before Start and the fixed steps) and lays out every canvas before it hit-tests and again after
// Update (drawing lays out once more).
//
// A press goes to the top-most raycast target under the pointer (canvases by sortingOrder, then the last
// drawn graphic); a modal canvas swallows what reaches it. The release goes to the pressed object, and a
// click follows when the release is over the same object and no drag took the pointer.
#include <map>

#include "platform/core/Engine.h"
#include "platform/ui/PointerEventData.h"

namespace qv {

class Graphic;

class EventSystem : public EngineSystem {
public:
    // The event system of the current engine (installed on first call).
    static EventSystem& current();

    // The top-most raycast target under a screen point and whether the point was swallowed by a modal
    // canvas. Null when nothing is hit.
    Graphic* RaycastTop(Vector2 screenPoint, bool* blocked = nullptr) const;
    // Whether the pointer (any) is over a raycast target.
    bool IsPointerOverGameObject() const;
    // Processes the pointer input of this frame now (the frame does it at BeginFrame).
    void Process();

    float dragThreshold = 10.0f;  // pixels

    void BeginFrame() override;
    void AfterUpdate() override;

private:
    void Press(int id, Vector2 p);
    void Move(int id, Vector2 p);
    void Release(int id, Vector2 p);
    struct PointerState {
        PointerEventData data;
        Ref<GameObject> clickTarget;  // the click handler under the press
    };
    std::map<int, PointerState> pointers_;
    long long processedFrame_ = -1;
};

}  // namespace qv
