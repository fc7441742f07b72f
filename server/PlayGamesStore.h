#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace quorvanta::server {

// What the games' Play Games service keeps online on the desktop: players, achievement progress, the best
// score per leaderboard and the saved games. A player is an account id with a key; the first request of an
// account registers it and later ones must bring the same key (only its SHA-256 is stored). Every write is
// one transaction and everything reaches SQL as bound parameters.
//
// A saved game carries a version that grows by one with every commit. A commit names the version it was
// based on; when another device committed in between, the commit is refused and the newer copy stays. The
// copy a commit replaces is kept aside as the previous version.
class PlayGamesStore {
public:
    enum class Auth { Ok, WrongKey, Unknown };
    struct Achievement {
        std::string id;
        double progress = 0;  // percent, 0 to 100
        std::int64_t steps = 0;
    };
    struct Score {
        int rank = 0;
        std::string name;
        std::int64_t score = 0;
    };
    struct SavedGame {
        std::int64_t version = 0;  // 0: never saved
        std::string data;
        std::int64_t previousVersion = 0;
        std::string previousData;
    };
    struct Commit {
        bool committed = false;
        std::int64_t version = 0;  // the new version, or the newer one that refused the commit
    };

    // Opens (and creates) the tables in `file`. Throws std::runtime_error on failure.
    explicit PlayGamesStore(const std::filesystem::path& file);
    ~PlayGamesStore();
    PlayGamesStore(const PlayGamesStore&) = delete;
    PlayGamesStore& operator=(const PlayGamesStore&) = delete;

    // Registers the account on first use (and updates its display name); checks the key otherwise.
    Auth Authenticate(const std::string& player, const std::string& key, const std::string& name);
    // Ok only for a registered account with this key.
    Auth Check(const std::string& player, const std::string& key) const;

    // Progress only grows; the answer is the stored state.
    Achievement ReportProgress(const std::string& player, const std::string& id, double progress);
    Achievement Increment(const std::string& player, const std::string& id, std::int64_t steps);
    std::vector<Achievement> Achievements(const std::string& player) const;

    // Keeps the player's best score on that leaderboard; returns it.
    std::int64_t ReportScore(const std::string& player, const std::string& leaderboard, std::int64_t score);
    // Highest first; equal scores by who reached them first.
    std::vector<Score> Leaderboard(const std::string& leaderboard, int limit) const;

    SavedGame Open(const std::string& player, const std::string& name) const;
    Commit CommitSave(const std::string& player, const std::string& name, std::int64_t baseVersion,
                      const std::string& data);

private:
    sqlite3* db_ = nullptr;
    mutable std::mutex mutex_;
};

}  // namespace quorvanta::server
