#pragma once
// Where the facade sends its Google Play Games requests. The Play Games handler installs itself here when
// it exists; until then each request does nothing, as the facade does when the handler is absent.
#include <functional>
#include <string>

namespace qv {

class PlayGamesSeam {
public:
    struct Handler {
        std::function<void()> ShowAcheivments;
        std::function<void()> ShowLeaderboard;
        std::function<void(const std::string& id)> UnlockAchievment;
        std::function<void()> GoogleSignIn;
    };
    static void Install(Handler handler) { handler_ = std::move(handler); }
    static void Uninstall() { handler_ = {}; }
    static const Handler& Current() { return handler_; }

private:
    static inline Handler handler_;
};

}  // namespace qv
