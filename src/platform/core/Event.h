#pragma once
// A multicast notification with add and remove. Handlers added while the event is being raised take
// effect from the next raise; a handler removed, disconnected or whose owner dies during a raise is
// skipped at once.
//
// Every handler may have an owner (a scene object or component): once the owner is destroyed the
// handler is skipped and erased. Handlers added without an owner while a component's code runs (its
// lifecycle hooks, routines, timers, contact and pointer callbacks, its own event handlers) are owned by
// that component; elsewhere they are unowned.
//
//   button.onClick.Add(*this, [this] { Open(); });          // owned by this component
//   Connection c = loader.finished.Connect([this] { ... }); // removed when `c` goes away
//   ad.closed.AddOnce(*this, [this] { Resume(); });        // runs once, then drops itself
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace qv {

using EventHandle = int;

// What an event and the connections to it share about one handler.
struct EventSlotState {
    std::shared_ptr<LifeToken> owner;  // null: unowned
    bool connected = true;
    bool once = false;
    bool live() const { return connected && (!owner || owner->alive); }
};

// Keeps one handler registered for as long as it lives. Move-only; destroying it (or Disconnect)
// removes the handler. Outliving the event is harmless.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<EventSlotState> slot) : slot_(std::move(slot)) {}
    Connection(Connection&& o) noexcept : slot_(std::exchange(o.slot_, {})) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            slot_ = std::exchange(o.slot_, {});
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto s = slot_.lock()) s->connected = false;
        slot_.reset();
    }
    // Forgets the handler without removing it: it then lives as long as its owner and the event.
    void Release() { slot_.reset(); }
    // False once disconnected, fired (one-shot), its owner destroyed or its event gone.
    bool connected() const {
        auto s = slot_.lock();
        return s && s->live();
    }

private:
    std::weak_ptr<EventSlotState> slot_;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Owned by the component whose code is running, if any (see above).
    EventHandle Add(Handler h) { return Insert(OwnerScope::currentToken(), std::move(h), false)->id; }
    EventHandle Add(const Object& owner, Handler h) {
        return Insert(owner.lifeToken(), std::move(h), false)->id;
    }
    // Runs at the next raise only, then drops itself.
    EventHandle AddOnce(Handler h) { return Insert(OwnerScope::currentToken(), std::move(h), true)->id; }
    EventHandle AddOnce(const Object& owner, Handler h) {
        return Insert(owner.lifeToken(), std::move(h), true)->id;
    }
    // As Add, with a connection that removes the handler when it is destroyed.
    [[nodiscard]] Connection Connect(Handler h) {
        return Connection(Insert(OwnerScope::currentToken(), std::move(h), false));
    }
    [[nodiscard]] Connection Connect(const Object& owner, Handler h) {
        return Connection(Insert(owner.lifeToken(), std::move(h), false));
    }
    [[nodiscard]] Connection ConnectOnce(Handler h) {
        return Connection(Insert(OwnerScope::currentToken(), std::move(h), true));
    }
    [[nodiscard]] Connection ConnectOnce(const Object& owner, Handler h) {
        return Connection(Insert(owner.lifeToken(), std::move(h), true));
    }

    void Remove(EventHandle id) {
        std::erase_if(handlers_, [id](const std::shared_ptr<Slot>& e) {
            if (e->id != id) return false;
            e->connected = false;
            return true;
        });
    }
    EventHandle operator+=(Handler h) { return Add(std::move(h)); }
    void operator-=(EventHandle id) { Remove(id); }
    bool HasSubscribers() const {
        for (auto& e : handlers_)
            if (e->live()) return true;
        return false;
    }
    void Clear() {
        for (auto& e : handlers_) e->connected = false;
        handlers_.clear();
    }
    void Invoke(Args... args) const {
        auto copy = handlers_;
        bool stale = false;
        for (auto& e : copy) {
            if (!e->live()) {
                stale = true;
                continue;
            }
            if (e->once) {
                e->connected = false;
                stale = true;
            }
            // What the handler registers in turn belongs to the same owner.
            OwnerScope scope(e->owner.get());
            if (e->once) {
                Handler fn = std::move(e->fn);
                fn(args...);
            } else {
                e->fn(args...);  // the snapshot keeps the slot, so the handler may remove itself
            }
        }
        if (stale) std::erase_if(handlers_, [](const std::shared_ptr<Slot>& e) { return !e->live(); });
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

private:
    struct Slot : EventSlotState {
        EventHandle id = 0;
        Handler fn;
    };
    std::shared_ptr<Slot> Insert(const std::shared_ptr<LifeToken>& owner, Handler h, bool once) {
        std::erase_if(handlers_, [](const std::shared_ptr<Slot>& e) { return !e->live(); });
        auto s = std::make_shared<Slot>();
        s->owner = owner;
        s->once = once;
        s->id = ++lastId_;
        s->fn = std::move(h);
        handlers_.push_back(s);
        return s;
    }
    mutable std::vector<std::shared_ptr<Slot>> handlers_;
    EventHandle lastId_ = 0;
};

}  // namespace qv
