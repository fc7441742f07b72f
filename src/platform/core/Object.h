#pragma once
// Base of everything that lives in a scene (game objects and components). Each object carries a
// shared "alive" token so that weak references can tell when it has been destroyed.
#include <cstddef>
#include <memory>
#include <string>

namespace qv {

struct LifeToken : std::enable_shared_from_this<LifeToken> {
    bool alive = true;
};

class Object {
public:
    Object() : life_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    // True until the object's deferred destruction has taken place.
    bool alive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
};

// The object on whose behalf code runs right now: the component whose lifecycle hook, routine, timer,
// contact or pointer callback is executing, or the owner of the event handler being called. Callbacks
// registered without an explicit owner are bound to it, so a handler set up by a component cannot run
// after that component is destroyed. `OwnerScope none(nullptr);` registers unowned handlers on purpose.
class OwnerScope {
public:
    explicit OwnerScope(const Object* owner) : OwnerScope(owner ? owner->lifeToken().get() : nullptr) {}
    explicit OwnerScope(LifeToken* owner) : previous_(current_) { current_ = owner; }
    explicit OwnerScope(std::nullptr_t) : OwnerScope(static_cast<LifeToken*>(nullptr)) {}
    ~OwnerScope() { current_ = previous_; }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

    // The life token of the current owner, or null outside any owner's code.
    static std::shared_ptr<LifeToken> currentToken() {
        return current_ ? current_->shared_from_this() : nullptr;
    }

private:
    LifeToken* previous_;
    static inline thread_local LifeToken* current_ = nullptr;
};

// A weak handle to a scene object or component: reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    Ref(T& p) { reset(&p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        reset(static_cast<T*>(o.get()));
    }

    void reset(T* p = nullptr) {
        ptr_ = p;
        token_ = p ? static_cast<const Object*>(p)->lifeToken() : nullptr;
    }
    T* get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace qv
