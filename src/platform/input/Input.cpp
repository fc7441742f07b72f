/*
 * Queues raw input events and applies them, at most once per frame, to one shared State that the
 * getters read. The Inject calls stamp their events for the next frame through Push. The first
 * getter called in a frame makes Sync apply the events that are due, note the frame on which a key
 * or button changed and move the axes; later getters in that frame find the work done. Presses and
 * releases are detected by comparing the noted frame with Time::frameCount, so they expire by
 * themselves when the frame number moves on.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

#include "platform/core/ProcessState.h"
#include "platform/core/Time.h"

namespace qv {
namespace {
constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr float kAxisSpeed = 3.0f;  // sensitivity and gravity of the keyboard axes, units per second

enum class Kind { Key, MouseMove, MouseButton, Scroll, Touch };
struct Pending {
    // First frame on which the event may apply; Push fills it in, so callers pass 0.
    long long frame;
    Kind kind;
    int code;  // key, button or finger
    bool down;
    PointerAction action;
    Vector2 pos;
    float scroll;
};

struct State {
    std::mutex mutex;  // injection may come from the window thread or a test thread
    std::vector<Pending> pending;
    std::array<bool, kKeys> held{};
    // Frame of the latest press and release of a key; -1 means none.
    std::array<long long, kKeys> downFrame{}, upFrame{};
    Vector2 mouse{};
    std::array<bool, 3> mouseHeld{};
    std::array<long long, 3> mouseDown{}, mouseUp{};
    float scroll = 0;
    long long scrollFrame = -1;
    std::map<int, Touch> touches;
    // Finger ids in order of arrival. The map is sorted by id, so this list is what gives GetTouch
    // its indexes and tells which finger came first.
    std::vector<int> touchOrder;
    std::vector<PointerEvent> frameEvents;
    long long lastSync = -1;
    double lastAxisTime = 0;
    float axisH = 0, axisV = 0;
    void Clear() {
        pending.clear();
        held.fill(false);
        downFrame.fill(-1);
        upFrame.fill(-1);
        mouse = {};
        mouseHeld.fill(false);
        mouseDown.fill(-1);
        mouseUp.fill(-1);
        scroll = 0;
        scrollFrame = -1;
        touches.clear();
        touchOrder.clear();
        frameEvents.clear();
        lastSync = -1;
        lastAxisTime = 0;
        axisH = axisV = 0;
    }
    // Needed because the braces above leave the frame arrays at 0, which would read as a press on
    // frame 0.
    State() { Clear(); }
};

State& S() {
    static State s;
    return s;
}

void Push(Pending p) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // An event injected in frame 7 applies in frame 8, even if Sync has yet to run in frame 7.
    p.frame = Time::frameCount + 1;
    s.pending.push_back(p);
}

// Opposite directions cancel to 0; holding both keys of one direction still counts once.
float RawAxis(const std::array<bool, kKeys>& held, KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
    auto h = [&](KeyCode k) { return held[static_cast<int>(k)]; };
    float v = 0;
    if (h(neg1) || h(neg2)) v -= 1;
    if (h(pos1) || h(pos2)) v += 1;
    return v;
}

// With dt = 0.1 the step is 0.3: going from 0.6 towards -1 drops to 0 first and returns -0.3,
// while letting go moves 0.6 only to 0.3.
float Smooth(float cur, float target, float dt) {
    float step = kAxisSpeed * dt;
    if (target != 0 && cur != 0 && (target > 0) != (cur > 0)) cur = 0;  // snap through zero on reversal
    return Mathf::MoveTowards(cur, target, step);
}
}  // namespace

void Input::Sync() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    long long f = Time::frameCount;
    // Keeps the answers steady within a frame, however many getters are called.
    if (f == s.lastSync) return;
    if (f < s.lastSync) {
        // A new clock (a fresh engine): stale edges must not read as current.
        s.downFrame.fill(-1);
        s.upFrame.fill(-1);
        s.mouseDown.fill(-1);
        s.mouseUp.fill(-1);
        s.lastAxisTime = Time::unscaledTime;
        // Stamps from the old clock could lie far ahead of the new one; lowering them makes those
        // events due now.
        for (auto& p : s.pending) p.frame = std::min(p.frame, f);
    }
    s.lastSync = f;
    s.frameEvents.clear();
    // Touches that ended last frame are gone; the others stand still unless they move now.
    for (auto it = s.touches.begin(); it != s.touches.end();) {
        // This runs before the queue is applied, so an ended touch can be read for the whole frame
        // in which its Up applied.
        if (it->second.phase == TouchPhase::Ended || it->second.phase == TouchPhase::Canceled) {
            std::erase(s.touchOrder, it->first);
            it = s.touches.erase(it);
        } else {
            it->second.phase = TouchPhase::Stationary;
            it->second.deltaPosition = {};
            ++it;
        }
    }
    std::vector<Pending> later;
    for (const Pending& p : s.pending) {
        if (p.frame > f) {
            later.push_back(p);
            continue;
        }
        switch (p.kind) {
            case Kind::Key:
                // Only a change of state counts, so a repeated down event is not a new press. A
                // press and release applied in the same Sync set both frames to f and leave held
                // false: GetKeyDown is then true while GetKey is not.
                if (p.down && !s.held[p.code]) s.downFrame[p.code] = f;
                if (!p.down && s.held[p.code]) s.upFrame[p.code] = f;
                s.held[p.code] = p.down;
                break;
            case Kind::MouseMove:
                s.mouse = p.pos;
                s.frameEvents.push_back({-1, PointerAction::Move, p.pos});
                break;
            case Kind::MouseButton:
                s.mouse = p.pos;
                // Other buttons still move the mouse but have no slot in the three-element arrays.
                if (p.code >= 0 && p.code < 3) {
                    if (p.down && !s.mouseHeld[p.code]) s.mouseDown[p.code] = f;
                    if (!p.down && s.mouseHeld[p.code]) s.mouseUp[p.code] = f;
                    s.mouseHeld[p.code] = p.down;
                    // Mirrors the button into the key arrays, so GetKey(KeyCode::Mouse0) and
                    // anyKey see it too. This relies on Mouse0, Mouse1 and Mouse2 being
                    // consecutive.
                    int key = static_cast<int>(KeyCode::Mouse0) + p.code;
                    if (p.down && !s.held[key]) s.downFrame[key] = f;
                    if (!p.down && s.held[key]) s.upFrame[key] = f;
                    s.held[key] = p.down;
                }
                // The user interface follows the left button only.
                if (p.code == 0)
                    s.frameEvents.push_back({-1, p.down ? PointerAction::Down : PointerAction::Up, p.pos});
                break;
            case Kind::Scroll:
                s.scroll += p.scroll;
                s.scrollFrame = f;
                s.frameEvents.push_back({-1, PointerAction::Move, p.pos, p.scroll});
                break;
            case Kind::Touch: {
                auto it = s.touches.find(p.code);
                if (p.action == PointerAction::Down) {
                    Touch t;
                    t.fingerId = p.code;
                    t.position = p.pos;
                    t.phase = TouchPhase::Began;
                    s.touches[p.code] = t;
                    // A second Down from the same finger would otherwise list it twice; it moves
                    // to the end instead.
                    std::erase(s.touchOrder, p.code);
                    s.touchOrder.push_back(p.code);
                } else if (it != s.touches.end()) {
                    it->second.deltaPosition = p.pos - it->second.position;
                    it->second.position = p.pos;
                    it->second.phase = p.action == PointerAction::Up ? TouchPhase::Ended : TouchPhase::Moved;
                } else {
                    // A Move or Up from a finger that is not down is dropped and produces no
                    // pointer event.
                    break;
                }
                s.frameEvents.push_back({p.code, p.action, p.pos});
                // Only the finger at the front of the arrival order drives the mouse. No mouse
                // event is added for it, since the user interface already gets the touch event
                // above.
                if (simulateMouseWithTouches && !s.touchOrder.empty() && s.touchOrder.front() == p.code) {
                    s.mouse = p.pos;
                    if (p.action == PointerAction::Down && !s.mouseHeld[0]) s.mouseDown[0] = f;
                    if (p.action == PointerAction::Up && s.mouseHeld[0]) s.mouseUp[0] = f;
                    if (p.action != PointerAction::Move) s.mouseHeld[0] = p.action == PointerAction::Down;
                }
                break;
            }
        }
    }
    s.pending = std::move(later);
    if (s.scrollFrame != f) s.scroll = 0;
    // Unscaled time since the last Sync, so the axes move at any time scale and frames without
    // input calls are caught up in one step. The max prevents a negative step if the clock went
    // back.
    float dt = static_cast<float>(std::max(0.0, Time::unscaledTime - s.lastAxisTime));
    s.lastAxisTime = Time::unscaledTime;
    s.axisH =
        Smooth(s.axisH, RawAxis(s.held, KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D), dt);
    s.axisV =
        Smooth(s.axisV, RawAxis(s.held, KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W), dt);
}

bool Input::GetKey(KeyCode k) {
    Sync();
    return S().held[static_cast<int>(k)];
}
bool Input::GetKeyDown(KeyCode k) {
    Sync();
    return S().downFrame[static_cast<int>(k)] == Time::frameCount;
}
bool Input::GetKeyUp(KeyCode k) {
    Sync();
    return S().upFrame[static_cast<int>(k)] == Time::frameCount;
}
bool Input::anyKey() {
    Sync();
    auto& h = S().held;
    return std::any_of(h.begin(), h.end(), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
    Sync();
    auto& d = S().downFrame;
    return std::any_of(d.begin(), d.end(), [](long long f) { return f == Time::frameCount; });
}

// Names are matched exactly; any other name gives 0.
float Input::GetAxis(const std::string& name) {
    Sync();
    if (name == "Horizontal") return S().axisH;
    if (name == "Vertical") return S().axisV;
    return 0;
}

float Input::GetAxisRaw(const std::string& name) {
    Sync();
    auto& h = S().held;
    if (name == "Horizontal")
        return RawAxis(h, KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
    if (name == "Vertical") return RawAxis(h, KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
    return 0;
}

bool Input::GetMouseButton(int b) {
    Sync();
    return b >= 0 && b < 3 && S().mouseHeld[b];
}
bool Input::GetMouseButtonDown(int b) {
    Sync();
    return b >= 0 && b < 3 && S().mouseDown[b] == Time::frameCount;
}
bool Input::GetMouseButtonUp(int b) {
    Sync();
    return b >= 0 && b < 3 && S().mouseUp[b] == Time::frameCount;
}
Vector2 Input::mousePosition() {
    Sync();
    return S().mouse;
}
float Input::mouseScrollDelta() {
    Sync();
    return S().scroll;
}
int Input::touchCount() {
    Sync();
    return static_cast<int>(S().touchOrder.size());
}
// The index follows the order of arrival and is not a finger id. Out of range gives a default
// Touch, whose fingerId of 0 looks like a real finger, so check touchCount first.
Touch Input::GetTouch(int index) {
    Sync();
    State& s = S();
    if (index < 0 || index >= static_cast<int>(s.touchOrder.size())) return {};
    return s.touches[s.touchOrder[index]];
}

// Returns the live list, which the first Sync of another frame clears; copy it to keep it longer.
const std::vector<PointerEvent>& Input::pointerEventsThisFrame() {
    Sync();
    return S().frameEvents;
}

void Input::InjectKey(KeyCode k, bool down) {
    // Count would index past the end of the key arrays in Sync.
    if (k == KeyCode::None || k == KeyCode::Count) return;
    Push({0, Kind::Key, static_cast<int>(k), down, PointerAction::Move, {}, 0});
}
void Input::InjectMouseMove(Vector2 p) {
    Push({0, Kind::MouseMove, 0, false, PointerAction::Move, p, 0});
}
void Input::InjectMouseButton(int button, bool down, Vector2 p) {
    Push({0, Kind::MouseButton, button, down, down ? PointerAction::Down : PointerAction::Up, p, 0});
}
void Input::InjectScroll(float delta, Vector2 p) {
    Push({0, Kind::Scroll, 0, false, PointerAction::Move, p, delta});
}
void Input::InjectTouch(int fingerId, PointerAction action, Vector2 p) {
    Push({0, Kind::Touch, fingerId, action == PointerAction::Down, action, p, 0});
}

void Input::ReleaseAll() {
    Sync();
    State& s = S();
    // The releases are collected under the lock and pushed after it is dropped, because Push locks
    // the same non-recursive mutex and would deadlock.
    std::vector<Pending> ups;
    {
        std::lock_guard lock(s.mutex);
        // Mouse keys are left out here: the button releases below clear them through the mirroring
        // in Sync.
        for (int k = 0; k < kKeys; ++k)
            if (s.held[k] && k < static_cast<int>(KeyCode::Mouse0))
                ups.push_back({0, Kind::Key, k, false, PointerAction::Up, {}, 0});
        for (int b = 0; b < 3; ++b)
            if (s.mouseHeld[b])
                ups.push_back({0, Kind::MouseButton, b, false, PointerAction::Up, s.mouse, 0});
        for (auto& [id, t] : s.touches)
            ups.push_back({0, Kind::Touch, id, false, PointerAction::Up, t.position, 0});
    }
    for (auto& p : ups) Push(p);
}

// simulateMouseWithTouches keeps its value, since it lives outside State.
void Input::Reset() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.Clear();
}

namespace {
// Keys, buttons, pointers and queued events of the last run.
const ProcessStateReset resetInput("Input", [] { Input::Reset(); });
}  // namespace

}  // namespace qv
