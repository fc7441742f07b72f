#pragma once
// Where the facade sends its Play Games calls (achievements, the leaderboard, sign-in). The Play Games
// handler installs itself here (ScopedService<PlayGamesSeam>::Install(*this)) while it exists; until then
// the calls do nothing, as they do when the handler is absent.
#include <cstdint>
#include <string>

#include "platform/core/ScopedService.h"

namespace qv {

class PlayGamesSeam {
public:
    virtual ~PlayGamesSeam() = default;
    virtual void ShowAcheivments() = 0;
    virtual void ShowLeaderboard() = 0;
    virtual void UnlockAchievment(const std::string& id) = 0;
    virtual void PushScoreToLeaderboard(const std::string& id, std::int64_t score) = 0;
    // Signs out when signed in, else signs in silently.
    virtual void GoogleSignIn() = 0;
    virtual void GoogleSignInOnStart() = 0;

    static PlayGamesSeam* Current() { return ScopedService<PlayGamesSeam>::Current(); }
};

}  // namespace qv
