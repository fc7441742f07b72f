/*
 * Turns the frame's raw pointer events into handler calls on UI objects. Process takes the events
 * in order; Press, Move and Release carry one pointer through its life, with the state kept in
 * pointers_ under the pointer's id from press to release. RaycastTop finds the graphic under a
 * point, FindHandler climbs from it to the nearest object with a matching handler, and Execute
 * calls the handlers there. Hit tests read the current layout, so canvases are laid out before the
 * first event and after each press, move or release.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace qv {
namespace {
// Keeps the event system with the engine: it lives in the engine's persistent scene and leaves the frame
// when the engine goes.
struct EventSystemHolder : SceneExtension {
    // The system is registered by address, so it must stay in place while the engine holds it; the
    // destructor body unregisters it before the member is destroyed.
    explicit EventSystemHolder(Engine& e) : engine(e) { engine.AddSystem(&system); }
    ~EventSystemHolder() override { engine.RemoveSystem(&system); }
    Engine& engine;
    EventSystem system;
};

struct Hit {
    Graphic* graphic = nullptr;
    bool blocked = false;
};

// Depth-first in drawing order; returns the last (top-most) hit.
void Collect(GameObject& go, Vector2 p, bool clipOk, Graphic*& top) {
    if (!go.activeInHierarchy()) return;
    // A group that does not block raycasts removes its whole subtree from the hit test, not just
    // its own object.
    if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return;
    for (auto& c : go.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && clipOk && g->enabled() && g->raycastTarget && !g->destroyPending() && g->Raycast(p)) top = g;
    }
    // Checked after the object's own graphics, so a mask clips its descendants but not itself. The
    // flag is passed by value, so siblings of the mask are unaffected.
    if (auto* m = go.GetComponent<RectMask2D>();
        m && m->enabled() && !RectTransform::Of(go).ContainsScreenPoint(p))
        clipOk = false;
    for (Transform* t : go.transform().children()) Collect(t->gameObject(), p, clipOk, top);
}

// Starts at the object itself and climbs. Disabled components and those awaiting destruction do
// not count, so the search goes on past them to the parents.
template <class H>
GameObject* FindHandler(GameObject* go) {
    for (; go; go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        for (auto& c : go->components())
            if (dynamic_cast<H*>(c.get()) && c->enabled() && !c->destroyPending()) return go;
    return nullptr;
}

template <class H, class F>
void Execute(GameObject* go, F&& f) {
    if (!go || !go->alive() || !go->activeInHierarchy()) return;
    // Handlers are gathered before any is called, because a callback may add components and change
    // the list being walked.
    std::vector<std::pair<Component*, H*>> handlers;
    for (auto& c : go->components())
        if (auto* h = dynamic_cast<H*>(c.get()); h && c->enabled() && !c->destroyPending())
            handlers.emplace_back(c.get(), h);
    Ref<GameObject> keep(go);
    for (auto [c, h] : handlers) {
        // An earlier handler may have destroyed the object, in which case the remaining ones are
        // not called.
        if (!keep) return;
        OwnerScope scope(c);  // handlers it registers are its own
        f(*h);
    }
}
}  // namespace

EventSystem& EventSystem::current() {
    Engine& e = Engine::current();
    return e.persistentScene().GetOrAddExtension<EventSystemHolder>(e).system;
}

Graphic* EventSystem::RaycastTop(Vector2 p, bool* blocked) const {
    if (blocked) *blocked = false;
    auto canvases = Canvas::SortedCanvases();
    // Walks the sorted canvases backwards, front to back. A modal canvas gets its own hit test
    // first; only when that misses does it end the search and hide the canvases behind it.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Graphic* top = nullptr;
        Collect((*it)->gameObject(), p, true, top);
        if (top) return top;
        if ((*it)->modal) {
            if (blocked) *blocked = true;
            return nullptr;
        }
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
    // With no pointer held down, the mouse position stands in; otherwise one held pointer over a
    // target is enough.
    if (pointers_.empty()) return RaycastTop(Input::mousePosition()) != nullptr;
    for (auto& [id, s] : pointers_)
        if (RaycastTop(s.data.position)) return true;
    return false;
}

void EventSystem::BeginFrame() {
    Process();
}

void EventSystem::AfterUpdate() {
    Canvas::ForceUpdateCanvases();
}

void EventSystem::Process() {
    // Process can be called by hand before BeginFrame does so; the frame number keeps the same
    // events from being delivered twice.
    if (processedFrame_ == Time::frameCount) return;
    processedFrame_ = Time::frameCount;
    const auto& events = Input::pointerEventsThisFrame();
    if (events.empty()) return;
    Canvas::ForceUpdateCanvases();
    for (const PointerEvent& ev : events) {
        // A scroll is a one-off: it gets its own event data and never touches the press state of
        // the pointer.
        if (ev.scroll != 0) {
            Graphic* g = RaycastTop(ev.position);
            if (GameObject* h = FindHandler<IScrollHandler>(g ? &g->gameObject() : nullptr)) {
                PointerEventData d;
                d.pointerId = ev.pointerId;
                d.position = ev.position;
                d.scrollDelta = ev.scroll;
                Execute<IScrollHandler>(h, [&](IScrollHandler& s) { s.OnScroll(d); });
            }
            continue;
        }
        switch (ev.action) {
            case PointerAction::Down:
                Press(ev.pointerId, ev.position);
                break;
            case PointerAction::Move:
                Move(ev.pointerId, ev.position);
                break;
            case PointerAction::Up:
                Release(ev.pointerId, ev.position);
                break;
        }
        // Handlers may have moved or shown things: hit-test the next event against the new layout.
        Canvas::ForceUpdateCanvases();
    }
}

void EventSystem::Press(int id, Vector2 p) {
    PointerState& s = pointers_[id];
    // A second press with the same id starts from fresh state, so no drag or click target carries
    // over.
    s = PointerState{};
    PointerEventData& d = s.data;
    d.pointerId = id;
    d.position = d.pressPosition = p;
    Graphic* g = RaycastTop(p);
    GameObject* enter = g ? &g->gameObject() : nullptr;
    d.pointerEnter.reset(enter);
    GameObject* down = FindHandler<IPointerDownHandler>(enter);
    GameObject* click = FindHandler<IPointerClickHandler>(enter);
    // An object that handles only clicks still counts as the pressed one, which Move compares with
    // the drag target.
    d.pointerPress.reset(down ? down : click);
    d.pointerDrag.reset(FindHandler<IDragHandler>(enter));
    s.clickTarget.reset(click);
    d.eligibleForClick = true;
    Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(int id, Vector2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;  // hover without a press: nothing listens to it
    PointerEventData& d = it->second.data;
    d.delta = p - d.position;
    d.position = p;
    GameObject* drag = d.pointerDrag.get();
    if (!drag) return;
    if (!d.dragging && Vector2::Distance(d.pressPosition, p) >= dragThreshold) {
        d.dragging = true;
        // When a button sits in a draggable parent, pulling past the threshold hands the pointer
        // to the parent and cancels the button's click. If one object is both pressed and dragged,
        // the click stays possible.
        if (d.pointerDrag != d.pointerPress.get()) d.eligibleForClick = false;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    }
    // The move that crosses the threshold sends both the begin and the first drag call. With a
    // threshold of 10, a distance of exactly 10 is enough.
    if (d.dragging) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(int id, Vector2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // A release at a new position first counts as a move, so the drag handler sees the final point
    // and the threshold is tested there too.
    if (it->second.data.position != p) Move(id, p);
    // Handlers run by Move may have changed the map, so the earlier iterator is not reused.
    it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // The state is copied out and erased before the callbacks, so they already see this pointer as
    // released.
    PointerState s = it->second;
    pointers_.erase(it);
    PointerEventData& d = s.data;
    d.position = p;
    Execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Hit-tested after the up handlers, so an object they deactivated can no longer take the
    // click. End-drag comes last, after up and click.
    Graphic* g = RaycastTop(p);
    GameObject* clickNow = FindHandler<IPointerClickHandler>(g ? &g->gameObject() : nullptr);
    if (d.eligibleForClick && clickNow && s.clickTarget == clickNow)
        Execute<IPointerClickHandler>(clickNow, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging)
        Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
}

}  // namespace qv
