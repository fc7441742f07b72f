/*
 * Drives coroutines from suspension to suspension. Start takes over the coroutine frame, lists it
 * and runs it to its first wait; each awaiter stores its condition in the promise, and the two
 * resume passes step the entries whose condition IsDue accepts. Stopping only sets a flag in the
 * shared state, and Reap later removes finished or cancelled entries and destroys their frames.
 * Reaping waits until no pass is iterating, and a frame that is still executing is kept.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace qv {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows the active exception to learn its type. Both handlers swallow it, so the
        // routine then counts as done and a routine awaiting it carries on.
        throw;
    } catch (const std::exception& e) {
        Log::Write(LogLevel::Error, std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Write(LogLevel::Error, "routine ended by an exception");
    }
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    ChildAwaiter a;
    if (!child.valid() || !scheduler) return a;
    // Start runs the child up to its first wait before returning. A child that finishes at once
    // leaves the awaiter ready, and the parent does not suspend.
    RoutineHandle h = scheduler->Start(std::move(child), owner);
    a.child = h.state();
    return a;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    // Stamped at suspension, not when the awaiter was made; IsDue uses it to hold the routine back
    // until a later frame.
    cond.frame = Time::frameCount;
    h.promise().wait = std::move(cond);
}

void Routine::promise_type::ChildAwaiter::await_suspend(Routine::Handle h) {
    auto c = child;
    WaitCondition w;
    w.kind = WaitKind::Predicate;
    w.frame = Time::frameCount - 1;  // may resume in the same pass once the child is over
    // Captures the shared state, not the child's frame, because Reap may destroy that frame before
    // the parent looks.
    w.predicate = [c] { return c->done || c->cancelled; };
    h.promise().wait = std::move(w);
}

WaitAwaiter Seconds(double seconds) {
    WaitAwaiter a;
    a.cond.kind = WaitKind::Scaled;
    a.cond.until = Time::time + seconds;
    return a;
}
WaitAwaiter RealSeconds(double seconds) {
    WaitAwaiter a;
    a.cond.kind = WaitKind::Real;
    a.cond.until = Time::realtimeSinceStartup + seconds;
    return a;
}
WaitAwaiter NextFrame() {
    WaitAwaiter a;
    a.cond.kind = WaitKind::NextFrame;
    return a;
}
WaitAwaiter EndOfFrame() {
    WaitAwaiter a;
    a.cond.kind = WaitKind::EndOfFrame;
    return a;
}
WaitAwaiter Until(std::function<bool()> predicate) {
    WaitAwaiter a;
    a.cond.kind = WaitKind::Predicate;
    a.cond.predicate = std::move(predicate);
    // Tested immediately, so a condition that already holds causes no suspension. The predicate
    // must therefore not be empty.
    a.ready = a.cond.predicate();
    return a;
}
WaitAwaiter While(std::function<bool()> predicate) {
    return Until([p = std::move(predicate)] { return !p(); });
}

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Routine r, Component* owner) {
    Routine::Handle h = r.release();
    if (!h) return {};
    auto& p = h.promise();
    p.owner = owner;
    p.scheduler = this;
    RoutineHandle handle(p.state);
    // A member routine of an object that is already gone never starts.
    if (p.selfLife && !p.selfLife->alive) {
        p.state->cancelled = true;
        h.destroy();
        return handle;
    }
    // Listed before its first step, so code in the body can already find and stop it.
    entries_.push_back(std::make_unique<Entry>(Entry{h, owner, p.self, false}));
    Track(static_cast<const Object*>(owner), 1);
    Track(p.self, 1);
    Step(entries_.size() - 1);
    return handle;
}

bool RoutineScheduler::IsDue(const WaitCondition& w, bool endOfFrame) const {
    // End-of-frame waits skip the frame test below, so they can resume in the frame in which they
    // began.
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
    if (w.kind == WaitKind::EndOfFrame) return false;
    if (Time::frameCount <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Scaled:
            // The small margin absorbs rounding in the summed times, which could otherwise delay
            // the wake-up by a frame.
            return Time::time >= w.until - 1e-9;
        case WaitKind::Real:
            return Time::realtimeSinceStartup >= w.until - 1e-9;
        case WaitKind::Predicate:
            return !w.predicate || w.predicate();
        case WaitKind::EndOfFrame:
            return false;
    }
    return false;
}

void RoutineScheduler::Step(size_t index) {
    // The entry is held by pointer and stays put when the body starts other routines and the
    // vector reallocates.
    Entry* e = entries_[index].get();
    auto& p = e->handle.promise();
    if (p.state->cancelled || p.state->done) return;
    // A member routine must not resume once its object is gone, as its `this` would dangle.
    if (p.selfLife && !p.selfLife->alive) {
        p.state->cancelled = true;
        return;
    }
    // Makes a nested pass skip this entry and Reap keep it, since a coroutine may be neither
    // resumed nor destroyed while it executes.
    e->running = true;
    {
        OwnerScope scope(e->owner);
        e->handle.resume();
    }
    e->running = false;
    if (e->handle.done()) p.state->done = true;
}

void RoutineScheduler::ResumeDue() {
    Resume(false);
}
void RoutineScheduler::ResumeEndOfFrame() {
    Resume(true);
}

void RoutineScheduler::Resume(bool endOfFrame) {
    bool outer = !iterating_;
    iterating_ = true;
    // The size is read again each time round because a step may append entries.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry* e = entries_[i].get();
        if (e->running) continue;
        auto& p = e->handle.promise();
        if (p.state->done || p.state->cancelled) continue;
        if (IsDue(p.wait, endOfFrame)) Step(i);
    }
    // Only the outermost pass reaps; a nested one would shift the indices the outer loop is using.
    if (outer) {
        iterating_ = false;
        Reap();
    }
}

void RoutineScheduler::Reap() {
    if (iterating_) return;
    // Entries leave the list before their frames are destroyed, so a nested Reap cannot destroy
    // the same frame twice.
    std::vector<Routine::Handle> dead;
    std::erase_if(entries_, [&](const std::unique_ptr<Entry>& e) {
        auto& st = *e->handle.promise().state;
        if (e->running || !(st.done || st.cancelled)) return false;
        dead.push_back(e->handle);
        Track(static_cast<const Object*>(e->owner), -1);
        Track(e->self, -1);
        return true;
    });
    // Destroying a frame runs the destructors of its locals, which may stop other routines.
    for (auto h : dead) h.destroy();
}

void RoutineScheduler::Track(const Object* key, int delta) {
    if (!key) return;
    auto it = refs_.try_emplace(key, 0).first;
    // An object that is both owner and self counts twice per routine, matching the two decrements
    // in Reap. Keys are erased at zero so that Tracked needs only a lookup.
    it->second += delta;
    if (it->second <= 0) refs_.erase(it);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    if (!Tracked(static_cast<const Object*>(owner))) return;
    for (auto& e : entries_)
        if (e->owner == owner) e->handle.promise().state->cancelled = true;
    Reap();
}

void RoutineScheduler::StopAllFor(const Object* object) {
    if (!Tracked(object)) return;
    for (auto& e : entries_)
        if (e->self == object || static_cast<const Object*>(e->owner) == object)
            e->handle.promise().state->cancelled = true;
    Reap();
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
    if (h.state()) h.state()->cancelled = true;
    Reap();
}

void RoutineScheduler::StopAll() {
    for (auto& e : entries_) e->handle.promise().state->cancelled = true;
    bool was = iterating_;
    // Lifts the block on reaping so that suspended frames go now, even during a pass; the old
    // value is restored for that pass.
    iterating_ = false;
    Reap();
    iterating_ = was;
}

size_t RoutineScheduler::count() const {
    size_t n = 0;
    for (auto& e : entries_) {
        auto& st = *e->handle.promise().state;
        // Finished or cancelled entries may still be listed until the next Reap, so they are left
        // out.
        if (!st.done && !st.cancelled) ++n;
    }
    return n;
}

}  // namespace qv
