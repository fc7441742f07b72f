#pragma once
// The engine of one app run: scenes, objects, the frame loop, routines, timers and tweens.
// Built fresh per app (and per test); the static facades (SceneManager, Time, Destroy, ...) act on the
// current engine.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"

namespace qv {

class Component;
class GameObject;
class Scene;
class TweenManager;

// An engine layer that takes part in the frame (physics, rendering, networking pumps...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}         // before the fixed steps
    virtual void FixedStep(float dt) {}  // after FixedUpdate, once per fixed step
    virtual void AfterUpdate() {}        // after Update, routines, timers and tweens
    virtual void Render() {}             // after LateUpdate
    virtual void EndFrame() {}           // after deferred destruction
    virtual void OnSceneUnloading(Scene& scene) {}
};

struct EngineOptions {
    int maxFixedStepsPerFrame = 8;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    // One frame of `dt` real seconds.
    void Frame(double dt);
    // Loads a scene at once (used for the first scene and by tests); later loads go through SceneManager.
    void LoadSceneNow(const std::string& name);
    void LoadSceneNow(int buildIndex);

    Scene& activeScene();
    Scene& persistentScene();
    // A copy of the list of every object of the loaded scenes (active scene first); prefer FirstObject.
    std::vector<GameObject*> AllObjects() const;
    // Visits the objects of the loaded scenes in the order of AllObjects, without copying the list, until
    // `stop` returns true; returns that object (or null). `stop` must not create or destroy objects.
    GameObject* FirstObject(const std::function<bool(GameObject&)>& stop) const;
    Scene& sceneForNewObjects();

    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    // The app moved to the background (true) or came back (false).
    void SetApplicationPaused(bool paused);
    void SetApplicationFocus(bool focused);
    void NotifyApplicationQuit();
    bool applicationPaused() const { return paused_; }

    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return *tweens_; }

    // Object construction: components added while a builder runs get Awake/OnEnable when it returns.
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();
    bool constructing() const { return constructionDepth_ > 0; }

    // Bookkeeping used by GameObject / Component.
    void RegisterComponent(Component* c);
    void ActivateComponent(Component* c);    // Awake if needed, then OnEnable if enabled
    void DeactivateComponent(Component* c);  // OnDisable if enabled, routines stop
    void QueueDestroy(GameObject* go, float delay);
    void QueueDestroy(Component* c);
    void MoveToPersistent(GameObject* root);

    // Timers.
    struct Timer {
        Component* owner;
        std::string name;
        double due;
        long long frame;
        float repeat;  // < 0: one shot
        std::function<void()> fn;
        bool cancelled = false;
    };
    void AddTimer(Timer t);
    bool HasTimer(const Component* owner, const std::string* name) const;
    void CancelTimers(const Component* owner, const std::string* name);

    // Scene loading requests.
    void RequestLoad(const std::string& name, std::shared_ptr<AsyncOperation> op);

private:
    void RunFixedSteps();
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunTimers();
    void ProcessDestroyQueue();
    void ProcessSceneRequests();
    void SwitchScene(const SceneManager::Definition& def);
    // release: the object leaves its scene now (false: its scene frees it later, with all the others).
    void DestroyObjectNow(GameObject* go, bool release = true);
    void UnloadObjects(Scene& scene);
    void DestroyComponentNow(Component* c);
    // OnDestroy, then the component leaves the frame: routines, timers and update lists.
    void Retire(Component* c);
    void Compact();

    EngineOptions options_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Scene* building_ = nullptr;
    std::vector<Component*> components_;  // creation order; null once destroyed
    std::vector<Component*> pendingAwake_;
    std::vector<EngineSystem*> systems_;
    RoutineScheduler routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::vector<Timer> timers_;
    struct DelayedDestroy {
        GameObject* go;
        std::shared_ptr<struct LifeToken> token;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    // With their life tokens: a queued object may be freed first (its scene unloads).
    std::vector<std::pair<GameObject*, std::shared_ptr<struct LifeToken>>> destroyQueue_;
    std::vector<std::pair<Component*, std::shared_ptr<struct LifeToken>>> componentDestroyQueue_;
    struct LoadRequest {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        int framesLoading = 0;
    };
    std::vector<LoadRequest> loads_;
    double fixedAccumulator_ = 0.0;
    int constructionDepth_ = 0;
    bool paused_ = false;
    bool compactNeeded_ = false;
};

}  // namespace qv
