/*
 * Forwards a component's questions to its game object, and its routines and timers to the current
 * Engine with itself as their owner. SetEnabled alone has lifecycle logic: it pairs OnEnable with
 * OnDisable through enabledCalled_, a flag that Engine updates too when it activates, deactivates
 * or destroys.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace qv {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name;
}
const std::string& Component::tag() const {
    return gameObject_->tag;
}
bool Component::CompareTag(const std::string& t) const {
    return gameObject_->tag == t;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Before Awake or on an inactive object only the flag changes; Engine::ActivateComponent reads
    // it later to decide on OnEnable.
    if (!awoken_ || destroyed_ || !gameObject_->activeInHierarchy()) return;
    if (e && !enabledCalled_) {
        // Set before the hook, so that a SetEnabled(false) made inside OnEnable still gets its
        // OnDisable.
        enabledCalled_ = true;
        {
            OwnerScope scope(this);
            OnEnable();
        }
    } else if (!e && enabledCalled_) {
        enabledCalled_ = false;
        {
            OwnerScope scope(this);
            OnDisable();
        }
    }
}

RoutineHandle Component::StartCoroutine(Routine r) {
    if (destroyed_ || !gameObject_->activeInHierarchy()) return {};
    return Engine::current().routines().Start(std::move(r), this);
}
void Component::StopCoroutine(const RoutineHandle& h) {
    Engine::current().routines().Stop(h);
}
void Component::StopAllCoroutines() {
    Engine::current().routines().StopAllOf(this);
}

void Component::Invoke(const std::string& name, float delaySeconds, std::function<void()> fn) {
    // The repeat of -1 marks a one-shot. RunTimers skips a timer in the frame that added it, so a
    // delay of 0 fires in the next frame at the earliest.
    Engine::current().AddTimer(
        {this, name, Time::time + delaySeconds, Time::frameCount, -1.0f, std::move(fn)});
}
void Component::InvokeRepeating(const std::string& name, float delaySeconds, float repeatRate,
                                std::function<void()> fn) {
    // A negative rate would read as a one-shot, hence the clamp; a rate of 0 fires once per frame.
    Engine::current().AddTimer(
        {this, name, Time::time + delaySeconds, Time::frameCount, std::max(0.0f, repeatRate), std::move(fn)});
}
bool Component::IsInvoking(const std::string& name) const {
    return Engine::current().HasTimer(this, &name);
}
bool Component::IsInvoking() const {
    return Engine::current().HasTimer(this, nullptr);
}
void Component::CancelInvoke(const std::string& name) {
    Engine::current().CancelTimers(this, &name);
}
void Component::CancelInvoke() {
    Engine::current().CancelTimers(this, nullptr);
}

}  // namespace qv
