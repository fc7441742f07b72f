#pragma once
// A multicast SDK event that may be raised from any thread while handlers are added and removed on
// another. A handler removed while the event is being raised is not called after the removal returns
// on the raising thread; handlers may remove themselves (and others) from inside the call.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace qv::ads {

using AdEventHandle = int;

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    AdEventHandle Add(Handler h) {
        std::lock_guard lock(mutex_);
        AdEventHandle id = ++lastId_;
        handlers_.push_back({id, std::make_shared<Handler>(std::move(h))});
        return id;
    }
    void Remove(AdEventHandle id) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    AdEventHandle operator+=(Handler h) { return Add(std::move(h)); }
    void operator-=(AdEventHandle id) { Remove(id); }
    bool HasSubscribers() const {
        std::lock_guard lock(mutex_);
        return !handlers_.empty();
    }
    int count() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(handlers_.size());
    }
    void Invoke(Args... args) const {
        std::vector<Entry> copy;
        {
            std::lock_guard lock(mutex_);
            copy = handlers_;
        }
        for (auto& e : copy) {
            if (!stillSubscribed(e.id)) continue;
            (*e.fn)(args...);
        }
    }

private:
    struct Entry {
        AdEventHandle id;
        std::shared_ptr<Handler> fn;
    };
    bool stillSubscribed(AdEventHandle id) const {
        std::lock_guard lock(mutex_);
        for (auto& e : handlers_)
            if (e.id == id) return true;
        return false;
    }
    mutable std::mutex mutex_;
    std::vector<Entry> handlers_;
    AdEventHandle lastId_ = 0;
};

}  // namespace qv::ads
