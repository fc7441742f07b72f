#pragma once
// A multicast notification with add and remove. Handlers added or removed while the event is being
// raised take effect from the next raise.
#include <functional>
#include <utility>
#include <vector>

namespace qv {

using EventHandle = int;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventHandle Add(Handler h) {
        EventHandle id = ++lastId_;
        handlers_.push_back({id, std::move(h)});
        return id;
    }
    void Remove(EventHandle id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    EventHandle operator+=(Handler h) { return Add(std::move(h)); }
    void operator-=(EventHandle id) { Remove(id); }
    bool HasSubscribers() const { return !handlers_.empty(); }
    void Clear() { handlers_.clear(); }
    void Invoke(Args... args) const {
        auto copy = handlers_;
        for (auto& e : copy) e.fn(args...);
    }
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        EventHandle id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    EventHandle lastId_ = 0;
};

}  // namespace qv
