#pragma once
// Named animation states with transitions by trigger or bool, each state playing a clip: a length, a loop
// flag, an optional pose function applied every frame (normalised time 0..1), and timed events that call
// a component's method. Driven by the frame in scaled time (Update).
//
//   auto& anim = go.AddComponent<Animator>();
//   AnimationClip run;
//   run.length = 0.8f;
//   run.loop = true;
//   run.events = {{0.4f, "Step", Animator::Call(crowd, &Crowd::Step)}};
//   anim.AddState("Idle", idle);                 // the first state added is the entry state
//   anim.AddState("Run", run);
//   anim.AddTransition("Idle", "Run", "Run");    // SetTrigger("Run") switches
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace qv {

struct AnimationEvent {
    float time = 0;            // seconds into the clip
    std::string functionName;  // for logs and tests
    std::function<void()> fn;
};

struct AnimationClip {
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationEvent> events;
    std::function<void(float normalizedTime)> sample;  // poses the object; may be empty
    std::string next;  // state entered when a non-looping clip ends (empty: stay on the last frame)
};

class Animator : public Component {
public:
    float speed = 1.0f;
    Event<const std::string&> stateChanged;

    void AddState(const std::string& name, AnimationClip clip);
    // From `from` (or any state when `from` is "*") to `to` when `trigger` is set (or the bool parameter
    // of that name is true when `whenBool` is set).
    void AddTransition(const std::string& from, const std::string& to, const std::string& trigger,
                       bool whenBool = false);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool v) { bools_[name] = v; }
    bool GetBool(const std::string& name) const;
    // Enters a state at once, from its start.
    void Play(const std::string& state);

    const std::string& currentState() const { return state_; }
    float stateTime() const { return time_; }
    float normalizedTime() const;
    bool HasState(const std::string& name) const { return clips_.count(name) > 0; }

    // An event callback that calls a method of a component while it exists.
    template <class T>
    static std::function<void()> Call(T& target, void (T::*method)()) {
        Ref<T> ref(&target);
        return [ref, method] {
            if (T* t = ref.get()) (t->*method)();
        };
    }

    void Update() override;
    // Advances by dt seconds (Update does it with the scaled frame time).
    void Advance(float dt);

private:
    struct Transition {
        std::string from, to, condition;
        bool isBool;
    };
    void Enter(const std::string& state);
    void FireEvents(float from, float to);
    std::map<std::string, AnimationClip> clips_;
    std::vector<Transition> transitions_;
    std::set<std::string> triggers_;
    std::map<std::string, bool> bools_;
    std::string state_;
    float time_ = 0;
    bool fresh_ = false;
};

}  // namespace qv
