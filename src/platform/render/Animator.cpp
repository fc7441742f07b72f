/*
 * Runs a state machine over named clips. An advance first takes at most one matching transition,
 * then moves the clip clock, fires the events it passed and poses the object. State changes go
 * through Enter, which rewinds the clock, poses the first frame and tells listeners. Event
 * callbacks may themselves change the state, so the advance compares the state name after firing
 * and stops when it differs.
 */
#include "platform/render/Animator.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace qv {

void Animator::AddState(const std::string& name, AnimationClip clip) {
    clips_[name] = std::move(clip);
    if (state_.empty()) Enter(name);
}

void Animator::AddTransition(const std::string& from, const std::string& to, const std::string& trigger,
                             bool whenBool) {
    transitions_.push_back({from, to, trigger, whenBool});
}

void Animator::SetTrigger(const std::string& name) {
    triggers_.insert(name);
}
void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(name);
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::Play(const std::string& state) {
    if (!clips_.count(state)) {
        Log::Write(LogLevel::Warning, "Animator: no state " + state);
        return;
    }
    Enter(state);
}

float Animator::normalizedTime() const {
    auto it = clips_.find(state_);
    if (it == clips_.end() || it->second.length <= 0) return 0;
    return time_ / it->second.length;
}

void Animator::Enter(const std::string& state) {
    state_ = state;
    time_ = 0;
    auto it = clips_.find(state);
    fresh_ = true;  // events at time 0 fire with the state's first advance
    if (it != clips_.end() && it->second.sample) it->second.sample(0);
    stateChanged.Invoke(state_);
}

void Animator::FireEvents(float from, float to) {
    auto it = clips_.find(state_);
    if (it == clips_.end()) return;
    // Copy: an event may change the state.
    auto events = it->second.events;
    for (auto& e : events)
        if (e.time > from && e.time <= to && e.fn) e.fn();
}

void Animator::Update() {
    Advance(Time::deltaTime);
}

void Animator::Advance(float dt) {
    // Transitions by trigger or bool, checked in the order they were added; a used trigger is consumed.
    for (auto& t : transitions_) {
        if (t.from != "*" && t.from != state_) continue;
        if (t.isBool ? GetBool(t.condition) : triggers_.count(t.condition) > 0) {
            if (!t.isBool) triggers_.erase(t.condition);
            // A bool stays true, so entering the current state again through it would restart the
            // clip each frame; a trigger is used up and may restart it.
            if (t.to != state_ || !t.isBool) Enter(t.to);
            break;
        }
    }
    auto it = clips_.find(state_);
    if (it == clips_.end()) return;
    const AnimationClip& clip = it->second;
    float step = dt * speed;
    if (step <= 0 || clip.length <= 0) return;
    // Events fire in the half-open range (from, to]; starting a fresh state at -1 lets an event at
    // 0 pass the strict test.
    float from = fresh_ ? -1.0f : time_, to = time_ + step;
    fresh_ = false;
    std::string entered = state_;
    if (clip.loop) {
        // One step may wrap several times: length 0.8, time 0.7 and step 1.0 fire (0.7, 0.8], (-1,
        // 0.8] and (-1, 0.1], leaving the time at 0.1.
        while (to > clip.length) {
            FireEvents(from, clip.length);
            if (state_ != entered) return;
            to -= clip.length;
            from = -1.0f;
        }
        FireEvents(from, to);
        if (state_ != entered) return;
        time_ = to;
    } else {
        float end = std::min(to, clip.length);
        FireEvents(from, end);
        if (state_ != entered) return;
        time_ = end;
        // Time beyond the end is not carried over: the next state starts at 0.
        if (to >= clip.length && !clip.next.empty()) {
            Enter(clip.next);
            return;
        }
    }
    if (clip.sample) clip.sample(normalizedTime());
}

}  // namespace qv
