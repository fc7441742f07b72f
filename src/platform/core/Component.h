#pragma once
// Base of every behaviour attached to a game object.
//
// Lifecycle contract (the engine's usual order):
// - Awake: once, when the object is created active (after its builder has finished wiring it), or at its
//   first activation when created inactive.
// - OnEnable: after Awake when active and enabled, and again at every re-activation / re-enable.
// - Start: once, just before the component's first Update.
// - Per frame: fixed steps (FixedUpdate, physics, trigger/collision callbacks), Update, resumed routines
//   and due timers, tweens, LateUpdate, rendering, end-of-frame waits, deferred destruction.
// - OnDisable: when deactivated, disabled or destroyed; OnDestroy: once, at deferred destruction.
// See docs/frame-order.md.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace qv {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}
    // Physics contacts, raised by the physics layer after each step.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(Collision& collision) {}
    virtual void OnCollisionExit(Collision& collision) {}

    // Routines owned by this component.
    RoutineHandle StartCoroutine(Routine r);
    void StopCoroutine(const RoutineHandle& h);
    void StopAllCoroutines();

    // Named one-shot (or repeating) timers in scaled time; they die with the component.
    void Invoke(const std::string& name, float delaySeconds, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float delaySeconds, float repeatRate,
                         std::function<void()> fn);
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;
    void CancelInvoke(const std::string& name);
    void CancelInvoke();

    // Engine bookkeeping.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool destroyPending() const { return destroyPending_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool awakePending_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable has run without a matching OnDisable
    bool destroyPending_ = false;
    bool destroyed_ = false;
    bool hasTimers_ = false;  // a named timer was ever set: destruction then cancels them
    size_t slot_ = 0;         // index in the engine's component list
};

// Calls a member function of a component as a named timer: QV_INVOKE(DelayLevelComplete, 4.5f).
#define QV_INVOKE(Method, delay) Invoke(#Method, (delay), [this] { this->Method(); })

}  // namespace qv
