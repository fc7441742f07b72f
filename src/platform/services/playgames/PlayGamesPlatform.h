#pragma once
// Google Play Games as its client library presents it to a game: sign-in, the achievements and leaderboard
// screens, score and achievement reports, and saved games opened with automatic conflict resolution.
//
// On the desktop the player's Google account is the account in the settings ("PlayGames.account" with its
// key "PlayGames.accountKey" and the name "PlayGames.playerName"); without one, this data folder gets an
// account of its own on first use. Everything the service keeps online lives on the maker's server
// ("PlayGames.endpoint"), so two games signed in with the same account share their saved game and every
// player of that server sees the same leaderboard. The screens are drawn over the game (PlayGamesOverlay).
//
// Callbacks run on the main thread (the network's completions are pumped there each frame). The account
// key is never logged.
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace qv::playgames {

enum class SignInStatus { Success, InternalError, Canceled };
enum class SavedGameRequestStatus {
    Success,
    TimeoutError,
    InternalError,
    AuthenticationError,
    BadInputError
};
enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
enum class ConflictResolutionStrategy { UseLongestPlaytime, UseMostRecentlySaved, UseOriginal };

// An opened saved game. `version` is the server's: a commit based on an older one than the newest is refused.
struct SavedGameMetadata {
    std::string Filename;
    std::int64_t version = 0;
    bool IsOpen = false;
};
// What a commit changes besides the data (nothing is used by the desktop service).
struct SavedGameMetadataUpdate {
    std::string description;
};

struct AchievementState {
    std::string id;
    std::string title;
    double progress = 0;  // percent
    std::int64_t steps = 0;
    bool unlocked() const { return progress >= 100.0; }
};
struct LeaderboardEntry {
    int rank = 0;
    std::string name;
    std::int64_t score = 0;
};

class SavedGameClient {
public:
    void OpenWithAutomaticConflictResolution(
        const std::string& filename, DataSource source, ConflictResolutionStrategy strategy,
        std::function<void(SavedGameRequestStatus, SavedGameMetadata)> done);
    void ReadBinaryData(const SavedGameMetadata& game,
                        const std::function<void(SavedGameRequestStatus, std::vector<std::uint8_t>)>& done);
    void CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate& update,
                      std::vector<std::uint8_t> data,
                      std::function<void(SavedGameRequestStatus, SavedGameMetadata)> done);

private:
    friend class PlayGamesPlatform;
    std::map<std::string, std::string> opened_;  // the data of each open saved game, by file name
};

class PlayGamesPlatform {
public:
    static PlayGamesPlatform& Instance();
    static inline bool DebugLogEnabled = false;
    // Prepares the service (the library's Activate); once per run. With the setting "PlayGames.preview"
    // ("achievements" or "leaderboard:<id>") it signs in and opens that screen.
    static void Activate();

    void Authenticate(std::function<void(SignInStatus)> done);
    bool IsAuthenticated() const { return authenticated_; }
    std::string localUserName() const;

    void ShowLeaderboardUI(const std::string& leaderboardId);
    void ShowAchievementsUI();

    void ReportScore(std::int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done = {});
    void ReportProgress(const std::string& achievementId, double progress,
                        std::function<void(bool)> done = {});
    void IncrementAchievement(const std::string& achievementId, int steps,
                              std::function<void(bool)> done = {});

    // The data behind the screens.
    void LoadAchievements(std::function<void(bool, std::vector<AchievementState>)> done);
    void LoadScores(const std::string& leaderboardId, int limit,
                    std::function<void(bool, std::vector<LeaderboardEntry>)> done);

    // The game's achievements with their titles as the console lists them, in the order shown.
    void SetAchievementCatalogue(std::vector<std::pair<std::string, std::string>> idsAndTitles);

    SavedGameClient& SavedGame() { return savedGame_; }

    // Forgets the sign-in, the catalogue and the open saved games (tests).
    void ResetForTests();

private:
    struct Account {
        std::string player, key, name;
    };
    static Account CurrentAccount();
    friend class SavedGameClient;
    // POSTs `fields` with the account's id and key to `path`; done(status code or 0 offline, body text).
    void Send(const std::string& path, nlohmann::json fields, std::function<void(long, std::string)> done);

    bool authenticated_ = false;
    std::vector<std::pair<std::string, std::string>> catalogue_;
    SavedGameClient savedGame_;
};

}  // namespace qv::playgames
