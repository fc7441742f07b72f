/*
 * Runs the app as a sequence of frames over one flat list of components in creation order. Frame
 * advances the clocks and then calls the hooks, systems, routines, timers and tweens in a fixed
 * order. Hooks may create or destroy things at almost any point, so the code defers: Awake waits
 * for construction to end, destruction for the end of the frame, and requested scene loads for the
 * start of the next one. Life tokens tell whether a queued pointer is still valid, and destroyed
 * components leave null entries until Compact removes them.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "platform/core/Application.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"

namespace qv {
namespace {
Engine* currentEngine = nullptr;
}

Engine::Engine(EngineOptions options) : options_(options), tweens_(std::make_unique<TweenManager>()) {
    if (currentEngine) throw std::logic_error("only one Engine may exist at a time");
    currentEngine = this;
    ProcessState::ResetAll();
    active_ = std::make_unique<Scene>("", -1);
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

Engine::~Engine() {
    // Everything still alive gets OnDisable and OnDestroy, as at the end of the app.
    for (Scene* s : {active_.get(), persistent_.get()}) UnloadObjects(*s);
    routines_.StopAll();
    tweens_->KillAll();
    active_.reset();
    persistent_.reset();
    SceneManager::sceneLoaded.Clear();
    SceneManager::sceneUnloaded.Clear();
    // Cleared last because the OnDisable and OnDestroy hooks run above may still reach the engine
    // through current().
    currentEngine = nullptr;
}

Engine& Engine::current() {
    if (!currentEngine) throw std::logic_error("no Engine exists");
    return *currentEngine;
}
bool Engine::exists() {
    return currentEngine != nullptr;
}

Scene& Engine::activeScene() {
    return *active_;
}
Scene& Engine::persistentScene() {
    return *persistent_;
}
Scene& Engine::sceneForNewObjects() {
    return building_ ? *building_ : *active_;
}

std::vector<GameObject*> Engine::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(active_->objects().size() + persistent_->objects().size());
    for (auto& o : active_->objects()) out.push_back(o.get());
    for (auto& o : persistent_->objects()) out.push_back(o.get());
    return out;
}

GameObject* Engine::FirstObject(const std::function<bool(GameObject&)>& stop) const {
    for (const Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects())
            if (stop(*o)) return o.get();
    return nullptr;
}

void Engine::AddSystem(EngineSystem* s) {
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}
void Engine::RemoveSystem(EngineSystem* s) {
    std::erase(systems_, s);
}

// ---- components -------------------------------------------------------------------------------

void Engine::RegisterComponent(Component* c) {
    // The slot lets Retire find the entry without a search, so it must match the component's index
    // whenever the list is rearranged.
    c->slot_ = components_.size();
    components_.push_back(c);
}

// Brings a component up as far as its state allows: Awake at most once, then OnEnable if it is
// enabled and its object active. During construction it only queues the component, and
// EndConstruction calls back here; awakePending_ keeps it from being queued twice.
void Engine::ActivateComponent(Component* c) {
    if (c->destroyed_) return;
    if (!c->awoken_) {
        if (constructing()) {
            if (!c->awakePending_) {
                c->awakePending_ = true;
                pendingAwake_.push_back(c);
            }
            return;
        }
        c->awakePending_ = false;
        // Set before the hook, so that an activation triggered from inside Awake does not call
        // Awake again.
        c->awoken_ = true;
        {
            OwnerScope scope(c);
            c->Awake();
        }
        if (c->destroyed_) return;
    }
    // The state is read after Awake, which may have disabled the component or deactivated its
    // object.
    if (c->enabled_ && !c->enabledCalled_ && c->gameObject_->activeInHierarchy()) {
        c->enabledCalled_ = true;
        {
            OwnerScope scope(c);
            c->OnEnable();
        }
    }
}

void Engine::DeactivateComponent(Component* c) {
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        {
            OwnerScope scope(c);
            c->OnDisable();
        }
    }
    // Routines stop even if the component was disabled already. Its named timers are left alone
    // and keep running while it is inactive.
    routines_.StopAllOf(c);
}

void Engine::EndConstruction() {
    // Constructions nest, and only the outermost end wakes the components, so that the first Awake
    // finds the whole tree built.
    if (--constructionDepth_ > 0) return;
    std::vector<Component*> pending;
    // An Awake may build more objects and queue new components; the swap keeps those out of the
    // list being walked.
    pending.swap(pendingAwake_);
    // Tokens are taken before the first Awake runs, since any Awake may destroy a component
    // further down the list, whose pointer must then not be touched.
    std::vector<std::shared_ptr<LifeToken>> tokens;
    tokens.reserve(pending.size());
    for (Component* c : pending) tokens.push_back(c->lifeToken());
    for (size_t i = 0; i < pending.size(); ++i) {
        Component* c = pending[i];
        if (!tokens[i]->alive || !c->awakePending_) continue;
        // Cleared for inactive objects too: they leave the queue here and get Awake at their first
        // activation.
        c->awakePending_ = false;
        if (c->gameObject_->activeInHierarchy()) ActivateComponent(c);
    }
}

// ---- destruction --------------------------------------------------------------------------------

void Engine::QueueDestroy(GameObject* go, float delay) {
    if (!go || !go->alive()) return;
    if (delay > 0.0f) {
        // A delayed request does not set destroyPending_, so an immediate destroy issued in the
        // meantime still goes through. The delay counts in scaled time.
        delayedDestroy_.push_back({go, go->lifeToken(), Time::time + delay});
        return;
    }
    if (go->destroyPending_) return;
    go->destroyPending_ = true;
    destroyQueue_.emplace_back(go, go->lifeToken());
}

void Engine::QueueDestroy(Component* c) {
    if (!c || c->destroyPending_ || c->destroyed_) return;
    c->destroyPending_ = true;
    componentDestroyQueue_.emplace_back(c, c->lifeToken());
}

void Engine::DestroyObjectNow(GameObject* go, bool release) {
    // The list grows while it is walked, which puts each parent before its children; the reverse
    // walk at the end relies on that order. The index loop is needed because push_back may move
    // the elements.
    std::vector<GameObject*> subtree{go};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* c : subtree[i]->transform_.children()) subtree.push_back(&c->gameObject());
    std::vector<Component*> comps;
    for (GameObject* g : subtree)
        for (auto& c : g->components_)
            if (!c->destroyed_) comps.push_back(c.get());
    // Every component gets OnDisable before any gets OnDestroy.
    for (Component* c : comps)
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            {
                OwnerScope scope(c);
                c->OnDisable();
            }
        }
    for (Component* c : comps) Retire(c);
    if (Transform* p = go->transform_.parent_) std::erase(p->children_, &go->transform_);
    go->transform_.parent_ = nullptr;
    // Children first, so that no object outlives... nothing refers upwards once detached.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        g->transform_.children_.clear();
        g->transform_.parent_ = nullptr;
        // From here on the life tokens held by the destroy queues report the object as dead, so a
        // request still waiting for it is skipped.
        g->MarkDead();
        for (auto& c : g->components_) c->MarkDead();
        if (release) {
            std::unique_ptr<GameObject> owned = g->scene_->Take(g);
            owned.reset();
        }
    }
}

void Engine::UnloadObjects(Scene& scene) {
    // Root by root, as a single Destroy of each would, but the memory goes in one sweep at the end.
    for (GameObject* r : scene.GetRootGameObjects())
        if (r->alive()) DestroyObjectNow(r, false);
    scene.ReleaseAll();
}

void Engine::Retire(Component* c) {
    // A component that never had Awake gets no OnDestroy either.
    if (c->awoken_) {
        OwnerScope scope(c);
        c->OnDestroy();
    }
    c->destroyed_ = true;
    routines_.StopAllFor(c);
    if (c->hasTimers_) CancelTimers(c, nullptr);
    // The entry is nulled, not erased, because a frame loop may be walking the list by index and
    // erasing would shift the components behind it.
    if (c->slot_ < components_.size() && components_[c->slot_] == c) components_[c->slot_] = nullptr;
    if (c->awakePending_) std::erase(pendingAwake_, c);
    compactNeeded_ = true;
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        {
            OwnerScope scope(c);
            c->OnDisable();
        }
    }
    Retire(c);
    GameObject* go = c->gameObject_;
    // Must come before the erase, which removes the component from the list of its object; c is
    // not used afterwards.
    c->MarkDead();
    std::erase_if(go->components_, [c](auto& p) { return p.get() == c; });
}

void Engine::ProcessDestroyQueue() {
    // Requests that have come due move to the normal queue, so they are carried out in this same
    // call.
    for (auto& d : delayedDestroy_)
        if (d.token->alive && Time::time >= d.due) QueueDestroy(d.go, 0.0f);
    // The token is tested first because go may already point to freed memory.
    std::erase_if(delayedDestroy_, [](auto& d) { return !d.token->alive || d.go->destroyPending_; });
    // Destroying may queue more (OnDestroy calling Destroy): keep going until the queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Each queue is moved out before it is walked, since OnDisable and OnDestroy may add to
        // it. Within a round single components go before whole objects, and the token check covers
        // those that die with something earlier in the round.
        auto cq = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& [c, token] : cq)
            if (token->alive) DestroyComponentNow(c);
        auto q = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& [g, token] : q)
            if (token->alive) DestroyObjectNow(g);
    }
    Compact();
}

void Engine::Compact() {
    if (!compactNeeded_) return;
    std::erase(components_, static_cast<Component*>(nullptr));
    // Erasing the nulls shifts the entries, so every slot is renumbered to keep Retire's lookup
    // right.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = i;
    compactNeeded_ = false;
}

void Engine::MoveToPersistent(GameObject* root) {
    if (&root->scene() == persistent_.get()) return;
    // The whole subtree is gathered before anything moves, because each object is owned by its
    // scene separately and has to be handed over one by one.
    std::vector<GameObject*> subtree{root};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* c : subtree[i]->transform_.children()) subtree.push_back(&c->gameObject());
    for (GameObject* g : subtree) persistent_->Adopt(g->scene_->Take(g));
}

// ---- timers ---------------------------------------------------------------------------------------

void Engine::AddTimer(Timer t) {
    if (t.owner) t.owner->hasTimers_ = true;
    timers_.push_back(std::move(t));
}

bool Engine::HasTimer(const Component* owner, const std::string* name) const {
    for (auto& t : timers_)
        if (!t.cancelled && t.owner == owner && (!name || t.name == *name)) return true;
    return false;
}

void Engine::CancelTimers(const Component* owner, const std::string* name) {
    // Only marks the timers, because a callback may cancel while RunTimers walks the vector;
    // RunTimers erases the marked ones at its end.
    for (auto& t : timers_)
        if (t.owner == owner && (!name || t.name == *name)) t.cancelled = true;
}

void Engine::RunTimers() {
    if (Time::timeScale <= 0.0f) return;
    // The count is fixed up front, so timers added by a callback wait for a later frame.
    size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        if (timers_[i].cancelled) continue;
        // The small tolerance lets a timer fire on the frame it is due even when summed frame
        // times fall a rounding error short.
        if (Time::frameCount <= timers_[i].frame || Time::time < timers_[i].due - 1e-9) continue;
        std::function<void()> fn = timers_[i].fn;  // the call may add timers and move the vector
        Component* owner = timers_[i].owner;
        if (timers_[i].repeat < 0) {
            // Marked before the call, so IsInvoking is already false inside the callback, and a
            // callback that invokes the same name again adds a fresh timer.
            timers_[i].cancelled = true;
        } else {
            // Counts from the previous due time, not from now, so the rhythm does not drift: due
            // at 2.0 with a rate of 0.5 and fired at 2.1, it is next due at 2.5. The frame stamp
            // limits it to one call per frame, so a late timer catches up over several frames.
            timers_[i].due += timers_[i].repeat;
            timers_[i].frame = Time::frameCount;
        }
        OwnerScope scope(owner);
        fn();
    }
    std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

// ---- scenes -----------------------------------------------------------------------------------------

void Engine::RequestLoad(const std::string& name, std::shared_ptr<AsyncOperation> op) {
    if (!SceneManager::FindDefinition(name)) {
        Log::Write(LogLevel::Error, "Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    loads_.push_back({name, std::move(op), 0});
}

void Engine::LoadSceneNow(const std::string& name) {
    const auto* def = SceneManager::FindDefinition(name);
    if (!def) throw std::invalid_argument("scene '" + name + "' is not registered");
    SwitchScene(*def);
}

void Engine::LoadSceneNow(int buildIndex) {
    const auto* def = SceneManager::FindDefinition(buildIndex);
    if (!def) throw std::invalid_argument("no scene with build index " + std::to_string(buildIndex));
    SwitchScene(*def);
}

void Engine::ProcessSceneRequests() {
    if (loads_.empty()) return;
    std::vector<LoadRequest> requests;
    // The swap leaves loads_ free for the requests that stay waiting and for those that hooks make
    // during the switch; both are looked at in the next frame.
    requests.swap(loads_);
    const SceneManager::Definition* target = nullptr;
    std::shared_ptr<AsyncOperation> finished;
    for (auto& r : requests) {
        // A request without an operation is carried out in this frame, and the last of several
        // wins.
        if (!r.op) {
            target = SceneManager::FindDefinition(r.name);
            continue;
        }
        r.framesLoading++;
        // Loading is simulated by frame count: progress reads 0.3, 0.6, then 0.9, where it stays
        // until activation is allowed.
        r.op->progress = std::min(0.9f, 0.3f * static_cast<float>(r.framesLoading));
        // Only one waiting load can be activated per frame; once a target is chosen, the others go
        // back to the queue with their frame count kept.
        if (r.op->progress >= 0.9f && r.op->allowSceneActivation && !target) {
            target = SceneManager::FindDefinition(r.name);
            finished = r.op;
        } else {
            loads_.push_back(r);
        }
    }
    if (!target) return;
    SwitchScene(*target);
    if (finished) {
        finished->progress = 1.0f;
        finished->done = true;
    }
}

void Engine::SwitchScene(const SceneManager::Definition& def) {
    // The old scene's objects get OnDisable and OnDestroy, then the scene-unloaded event.
    std::unique_ptr<Scene> old = std::move(active_);
    // The new, still empty scene is active before the old objects are destroyed, so activeScene()
    // is valid inside their hooks and already returns the new one.
    active_ = std::make_unique<Scene>(def.name, def.buildIndex);
    UnloadObjects(*old);
    for (auto* s : systems_) s->OnSceneUnloading(*old);
    old->loaded_ = false;
    SceneManager::sceneUnloaded.Invoke(*old);
    old.reset();
    Compact();
    // The new scene's objects get Awake and OnEnable, then the scene-loaded event; Start comes with the
    // frame.
    building_ = active_.get();
    // Holds back every Awake until the build function has returned, so that objects can find each
    // other whatever the order they were built in.
    BeginConstruction();
    def.build(*active_);
    building_ = nullptr;
    EndConstruction();
    SceneManager::sceneLoaded.Invoke(*active_, LoadSceneMode::Single);
}

// ---- the frame ----------------------------------------------------------------------------------------

void Engine::RunStarts() {
    // The size is read again on each pass, so a component that becomes ready during another's
    // Start is started in the same run if it sits further down the list.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || c->started_ || !c->awoken_ || c->destroyed_ || !c->enabled_ ||
            !c->gameObject_->activeInHierarchy())
            continue;
        // Set before the hook so that Start cannot run twice; the frame loops also skip components
        // without it.
        c->started_ = true;
        {
            OwnerScope scope(c);
            c->Start();
        }
    }
}

void Engine::RunFixedSteps() {
    if (Time::timeScale <= 0.0f) return;
    // Time that does not fill a step is carried over: with a fixed step of 0.02, a frame of 0.05
    // runs two steps and leaves 0.01 for the next frame. The tolerance in the loop keeps rounding
    // from delaying a step by a whole frame.
    fixedAccumulator_ += Time::deltaTime;
    float frameDelta = Time::deltaTime;
    int steps = 0;
    while (fixedAccumulator_ + 1e-7 >= Time::fixedDeltaTime) {
        if (steps == options_.maxFixedStepsPerFrame) {
            fixedAccumulator_ = 0.0;  // too far behind: drop the rest rather than spiral
            break;
        }
        fixedAccumulator_ -= Time::fixedDeltaTime;
        ++steps;
        Time::inFixedTimeStep = true;
        // Code inside a step reads the fixed step as deltaTime; the frame's own value is put back
        // after the loop.
        Time::deltaTime = Time::fixedDeltaTime;
        Time::fixedTime += Time::fixedDeltaTime;
        size_t n = components_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components_[i];
            if (c && c->started_ && !c->destroyed_ && c->enabled_ && c->gameObject_->activeInHierarchy()) {
                OwnerScope scope(c);
                c->FixedUpdate();
            }
        }
        // Walks a copy, so a system may add or remove systems during its step.
        for (auto* s : std::vector<EngineSystem*>(systems_)) s->FixedStep(Time::fixedDeltaTime);
        Time::inFixedTimeStep = false;
    }
    Time::deltaTime = frameDelta;
}

void Engine::RunUpdates() {
    // Components created during the loop wait for the next frame, since they lie beyond the count.
    // Entries are fetched by index each time because registering one may move the vector, and they
    // may be null after a destruction.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && !c->destroyed_ && c->enabled_ && c->gameObject_->activeInHierarchy()) {
            OwnerScope scope(c);
            c->Update();
        }
    }
}

void Engine::RunLateUpdates() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && !c->destroyed_ && c->enabled_ && c->gameObject_->activeInHierarchy()) {
            OwnerScope scope(c);
            c->LateUpdate();
        }
    }
}

void Engine::Frame(double dt) {
    if (dt < 0) dt = 0;
    // Advanced before scenes are switched, so timers set while a new scene wakes up carry this
    // frame's number and cannot fire in it.
    ++Time::frameCount;
    ProcessSceneRequests();
    Time::unscaledDeltaTime = static_cast<float>(dt);
    Time::unscaledTime += dt;
    Time::realtimeSinceStartup += dt;
    // Only the scaled clock follows timeScale: at 0.5 a frame of 0.02 adds 0.01 to time and 0.02
    // to unscaledTime.
    Time::deltaTime = static_cast<float>(dt * Time::timeScale);
    Time::time += Time::deltaTime;
    auto systems = systems_;
    for (auto* s : systems) s->BeginFrame();
    RunStarts();
    RunFixedSteps();
    // Runs again for components created during the fixed steps, so that they are started before
    // this frame's Update.
    RunStarts();
    RunUpdates();
    routines_.ResumeDue();
    RunTimers();
    tweens_->Update(Time::deltaTime, Time::unscaledDeltaTime);
    for (auto* s : systems) s->AfterUpdate();
    RunLateUpdates();
    for (auto* s : systems) s->Render();
    routines_.ResumeEndOfFrame();
    // Comes after rendering, so objects queued for destruction during the frame stay valid for all
    // the steps above.
    ProcessDestroyQueue();
    for (auto* s : systems) s->EndFrame();
}

// ---- application events -------------------------------------------------------------------------------

void Engine::SetApplicationPaused(bool paused) {
    paused_ = paused;
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->awoken_ && !c->destroyed_) {
            OwnerScope scope(c);
            c->OnApplicationPause(paused);
        }
}

void Engine::SetApplicationFocus(bool focused) {
    // Updated first, so that the hooks already read the new focus state from Application.
    Application::isFocused = focused;
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->awoken_ && !c->destroyed_) {
            OwnerScope scope(c);
            c->OnApplicationFocus(focused);
        }
}

void Engine::NotifyApplicationQuit() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->awoken_ && !c->destroyed_) {
            OwnerScope scope(c);
            c->OnApplicationQuit();
        }
}

}  // namespace qv
