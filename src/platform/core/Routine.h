#pragma once
// Routines: C++20 coroutines owned by the component that starts them.
//
//   Routine Blink() {
//       co_await Seconds(1.5f);      // scaled time: stands still while the time scale is 0
//       co_await RealSeconds(1);     // real time
//       co_await NextFrame();
//       co_await EndOfFrame();
//       co_await Until([&] { return ready; });
//       co_await OtherRoutine();     // runs the other routine and waits for its end
//       co_await *request;           // anything with a thread-safe `bool isDone() const`
//   }
//
// A routine runs at once up to its first wait. Every wait except EndOfFrame resumes in a later frame,
// in the routine phase after Update. A routine ends when its component is destroyed or its object is
// deactivated, and does not resume on re-activation. A member routine of a scene object or component
// (`Routine Mover::Slide()`) also belongs to that object: it ends when the object is destroyed, even
// when another component started it. So does a free routine whose first parameter is such an object.
#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "platform/core/Object.h"

namespace qv {

class Component;
class RoutineScheduler;

struct RoutineState {
    bool done = false;
    bool cancelled = false;
};

enum class WaitKind { None, NextFrame, Scaled, Real, EndOfFrame, Predicate };

struct WaitCondition {
    WaitKind kind = WaitKind::None;
    double until = 0.0;   // Scaled: Time::time; Real: Time::realtimeSinceStartup
    long long frame = 0;  // frame in which the routine suspended
    std::function<bool()> predicate;
};

// Base of the awaiters that the routine promise accepts as they are.
struct RoutineAwaiterTag {};

class Routine {
public:
    struct promise_type {
        WaitCondition wait;
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        Component* owner = nullptr;
        RoutineScheduler* scheduler = nullptr;
        // The object a member routine runs on (its `*this`), which it must not outlive.
        const Object* self = nullptr;
        std::shared_ptr<LifeToken> selfLife;

        promise_type() = default;
        // For a member coroutine the first argument is the object itself.
        template <class Self, class... Rest>
        requires std::is_base_of_v<Object, std::remove_cvref_t<Self>>
        explicit promise_type(Self& s, Rest&&...) : self(&s), selfLife(s.lifeToken()) {}

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        template <class A>
        requires std::is_base_of_v<RoutineAwaiterTag, std::remove_cvref_t<A>> A && await_transform(A&& a) {
            return std::forward<A>(a);
        }
        // Awaiting another routine starts it under the same owner and waits for its end.
        struct ChildAwaiter;
        ChildAwaiter await_transform(Routine&& child);
        // Awaiting anything that reports completion through isDone().
        template <class T>
        requires requires(const T& t) {
            { t.isDone() } -> std::convertible_to<bool>;
        }
        auto await_transform(T& op);
        template <class T>
        requires requires(const T& t) {
            { t.isDone() } -> std::convertible_to<bool>;
        }
        auto await_transform(std::shared_ptr<T> op);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

// A weak handle to a started routine, for StopCoroutine and for checking whether it still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const { return state_ && !state_->done && !state_->cancelled; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    explicit operator bool() const { return static_cast<bool>(state_); }

private:
    std::shared_ptr<RoutineState> state_;
};

// Waits shared by the awaiters below: they record what to wait for in the promise and suspend.
struct WaitAwaiter : RoutineAwaiterTag {
    WaitCondition cond;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter Seconds(double seconds);      // scaled game time
WaitAwaiter RealSeconds(double seconds);  // real time, ignores the time scale
WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
WaitAwaiter Until(std::function<bool()> predicate);
WaitAwaiter While(std::function<bool()> predicate);

struct Routine::promise_type::ChildAwaiter : RoutineAwaiterTag {
    std::shared_ptr<RoutineState> child;
    bool await_ready() const noexcept { return !child || child->done || child->cancelled; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

template <class T>
requires requires(const T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
}
auto Routine::promise_type::await_transform(T& op) {
    const T* p = &op;
    return Until([p] { return static_cast<bool>(p->isDone()); });
}

template <class T>
requires requires(const T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
}
auto Routine::promise_type::await_transform(std::shared_ptr<T> op) {
    return Until([op] { return static_cast<bool>(op->isDone()); });
}

// Runs the routines of one engine. Owned by the Engine.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Routine r, Component* owner);
    // Resumes every routine whose wait (other than EndOfFrame) is over.
    void ResumeDue();
    // Resumes routines waiting for the end of the frame.
    void ResumeEndOfFrame();
    // Routines started by `owner`.
    void StopAllOf(const Component* owner);
    // Routines started by `object` or running on it (its member routines).
    void StopAllFor(const Object* object);
    void Stop(const RoutineHandle& h);
    void StopAll();
    size_t count() const;

private:
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr;
        const Object* self = nullptr;
        bool running = false;
    };
    void Track(const Object* key, int delta);
    bool Tracked(const Object* key) const { return key && refs_.count(key) != 0; }
    void Resume(bool endOfFrame);
    void Step(size_t index);
    void Reap();
    bool IsDue(const WaitCondition& w, bool endOfFrame) const;
    std::vector<std::unique_ptr<Entry>> entries_;
    // How many entries each starter or self has, so that retiring a component with no routines
    // does not scan them all.
    std::unordered_map<const Object*, int> refs_;
    bool iterating_ = false;
};

}  // namespace qv
