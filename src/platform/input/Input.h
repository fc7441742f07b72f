#pragma once
// Keyboard, mouse and touch as the game reads them. The window runner feeds SDL's events in and the
// automation driver (or a test) injects its own; both apply from the next frame, so GetKeyDown is true
// during exactly one frame. The mouse and the touches act as pointers for the user interface.
//
// Axes "Horizontal" (left/right arrows, A/D) and "Vertical" (down/up arrows, S/W) move towards the held
// direction at 3 units per second and back to 0 at 3 per second (snapping through 0 on reversal);
// GetAxisRaw gives -1, 0 or 1.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace qv {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerAction { Down, Move, Up };

// One pointer event as the user interface receives it: id -1 is the mouse, 0.. are fingers.
struct PointerEvent {
    int pointerId;
    PointerAction action;
    Vector2 position;  // screen pixels, origin bottom-left
    float scroll = 0;
};

class Input {
public:
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool anyKey();
    static bool anyKeyDown();
    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name);
    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static float mouseScrollDelta();
    static int touchCount();
    static Touch GetTouch(int index);
    // When true (the default) the first touch also moves the mouse and presses its left button.
    static inline bool simulateMouseWithTouches = true;

    // Feeding input (window events, the automation driver, tests). Applies from the next frame.
    static void InjectKey(KeyCode k, bool down);
    static void InjectMouseMove(Vector2 screen);
    static void InjectMouseButton(int button, bool down, Vector2 screen);
    static void InjectScroll(float delta, Vector2 screen);
    static void InjectTouch(int fingerId, PointerAction action, Vector2 screen);
    // Text typed this frame (UTF-8), as text fields read it: "\b" is a backspace, "\n" the Enter key.
    static std::string inputString();
    // Typed text (the window's text input, a paste, the automation driver). Applies from the next frame.
    static void InjectText(const std::string& utf8);
    // Lets every key, button and touch go (the window lost focus).
    static void ReleaseAll();
    // Forgets all state (tests).
    static void Reset();

    // The pointer events that apply in the current frame, in order.
    static const std::vector<PointerEvent>& pointerEventsThisFrame();

private:
    static void Sync();
};

}  // namespace qv
