#pragma once
// The bodies of the Play Games endpoints, checked before anything is stored. Every body names the account
// and its key:
//   {"player": "<account id>", "key": "<account key>", ...}
// plus, by endpoint: "name" (display name), "id" and "progress" or "steps" (achievements), "leaderboard"
// and "score", or "save" with "version" and "data" (saved games).
#include <cstdint>
#include <optional>
#include <string>

namespace quorvanta::server {

struct PlayGamesRequest {
    enum class Kind { Player, Progress, Increment, List, Score, Open, Commit };

    static constexpr std::size_t kMaxBodyBytes = 16 * 1024;  // the server's request limit
    static constexpr std::size_t kMaxSaveBytes = 12 * 1024;
    static constexpr std::int64_t kMaxSteps = 10000;

    std::string player;
    std::string key;
    std::string name;          // Player: display name
    std::string id;            // Progress, Increment: achievement; Score: leaderboard
    double progress = 0;       // Progress: 0 to 100
    std::int64_t steps = 0;    // Increment: 1 to kMaxSteps
    std::int64_t score = 0;    // Score: 0 or more
    std::string save;          // Open, Commit: the saved game's name
    std::int64_t version = 0;  // Commit: the version the data was based on (0: none yet)
    std::string data;          // Commit: printable ASCII text

    // The request, or nothing with `error` saying what is wrong.
    static std::optional<PlayGamesRequest> Parse(Kind kind, const std::string& body, std::string& error);
    // Letters, digits, "-" and "_", 1 to maxLength characters.
    static bool IsToken(const std::string& s, std::size_t maxLength);
};

}  // namespace quorvanta::server
