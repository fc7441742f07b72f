#pragma once
// The balance displays of other screens (the ride's level-complete and try-again panels) that a reward
// paid here refreshes. Each screen registers its refresher while it exists.
#include <functional>
#include <map>
#include <string>

class CashDisplays {
public:
    static void Register(const std::string& name, std::function<void()> refresh) { map()[name] = std::move(refresh); }
    static void Unregister(const std::string& name) { map().erase(name); }
    static void Refresh() {
        for (auto& [name, fn] : map())
            if (fn) fn();
    }

private:
    static std::map<std::string, std::function<void()>>& map() {
        static std::map<std::string, std::function<void()>> m;
        return m;
    }
};
