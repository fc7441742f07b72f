/*
 * Turns the game's Play Games calls into JSON requests to the configured server, and its answers
 * into callbacks. POST calls go through Send, which adds the account's id and key and reports
 * status 0 when there is no account or no connection; LoadScores uses a plain GET without an
 * account. Authenticate must have succeeded before a saved game can be opened, and a save must be
 * opened before it can be read or committed. The singleton holds the sign-in state, the
 * achievement catalogue and, in its SavedGameClient, the text of each opened save.
 */
#include "platform/services/playgames/PlayGamesPlatform.h"

#include <cstddef>
#include <random>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/services/playgames/PlayGamesOverlay.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Settings.h"

namespace qv::playgames {
namespace {

using nlohmann::json;

// A device account: its id and key are made once and kept in this data folder's preferences.
constexpr const char* kDeviceAccountKey = "PlayGamesDeviceAccount";
constexpr const char* kDeviceAccountSecretKey = "PlayGamesDeviceAccountKey";

std::string RandomToken(int length) {
    static std::mt19937_64 rng{std::random_device{}()};
    static const char* chars = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out;
    for (int i = 0; i < length; ++i) out += chars[rng() % 36];
    return out;
}

// Trailing slashes go because each path added to this begins with one; otherwise the two would
// double up.
std::string Base() {
    std::string base = Settings::GetString("PlayGames.endpoint", "http://127.0.0.1:8642");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

HttpOptions Options() {
    HttpOptions o;
    o.timeoutSeconds = 15;
    o.connectTimeoutSeconds = 5;
    o.maxBodyBytes = std::size_t{512} * 1024;
    return o;
}

void DebugLog(const std::string& line) {
    if (PlayGamesPlatform::DebugLogEnabled) Debug::Log("[Play Games] " + line);
}

}  // namespace

PlayGamesPlatform& PlayGamesPlatform::Instance() {
    static PlayGamesPlatform platform;
    return platform;
}

void PlayGamesPlatform::Activate() {
    static bool activated = false;
    // exchange returns the old value, so the first call passes and later ones stop here, before
    // the preview setting is read again.
    if (std::exchange(activated, true)) return;
    // "PlayGames.preview": "achievements" or "leaderboard:<id>" signs in and opens that screen at once, to
    // look at the screens without a game flow that opens them.
    std::string preview = Settings::GetString("PlayGames.preview");
    if (preview.empty()) return;
    Instance().Authenticate([preview](SignInStatus status) {
        if (status != SignInStatus::Success) return Debug::LogWarning("Play Games preview: sign-in failed");
        if (preview == "achievements") Instance().ShowAchievementsUI();
        // rfind with position 0 tests only the start; "leaderboard:" has 12 characters, so
        // "leaderboard:abc" opens "abc".
        if (preview.rfind("leaderboard:", 0) == 0) Instance().ShowLeaderboardUI(preview.substr(12));
    });
}

// Settings win over the stored device account. A configured id without a key is not completed from
// the preferences, and Send then refuses it. With no configured id and the preferences closed, the
// account stays empty and is refused as well.
PlayGamesPlatform::Account PlayGamesPlatform::CurrentAccount() {
    Account a{Settings::GetString("PlayGames.account"), Settings::GetString("PlayGames.accountKey"),
              Settings::GetString("PlayGames.playerName", "Player")};
    if (a.player.empty() && PlayerPrefs::IsOpen()) {
        a.player = PlayerPrefs::GetString(kDeviceAccountKey);
        a.key = PlayerPrefs::GetString(kDeviceAccountSecretKey);
        // If either half is missing both are made anew, so a stored id is not paired with a key
        // made for another one.
        if (a.player.empty() || a.key.empty()) {
            a.player = "device-" + RandomToken(20);
            a.key = RandomToken(40);
            PlayerPrefs::SetString(kDeviceAccountKey, a.player);
            PlayerPrefs::SetString(kDeviceAccountSecretKey, a.key);
        }
    }
    return a;
}

std::string PlayGamesPlatform::localUserName() const {
    return authenticated_ ? CurrentAccount().name : "";
}

// done gets the HTTP status and body, or 0 and an empty body for a missing account or a network
// error. With no account it runs before Send returns, so callers must have their state ready
// beforehand, as the overlay does by reading request_ first.
void PlayGamesPlatform::Send(const std::string& path, json fields,
                             std::function<void(long, std::string)> done) {
    Account a = CurrentAccount();
    if (a.player.empty() || a.key.empty()) {
        DebugLog("no account on this device");
        if (done) done(0, "");
        return;
    }
    fields["player"] = a.player;
    fields["key"] = a.key;
    HttpClient::Default().Post(Base() + path, fields.dump(), "application/json", Options(),
                               [done = std::move(done), path](HttpRequest& r) {
                                   long code = r.isNetworkError() ? 0 : r.responseCode();
                                   DebugLog(path + " answered " + std::to_string(code));
                                   if (done) done(code, r.isNetworkError() ? std::string() : r.text());
                               });
}

void PlayGamesPlatform::Authenticate(std::function<void(SignInStatus)> done) {
    Account a = CurrentAccount();
    Send("/playgames/players", {{"name", a.name}},
         [this, done = std::move(done)](long code, const std::string&) {
             // Set before done runs, so the callback can already open saves. A failed repeat
             // sign-in also clears an earlier success.
             authenticated_ = code == 200;
             if (done) done(authenticated_ ? SignInStatus::Success : SignInStatus::InternalError);
         });
}

void PlayGamesPlatform::ShowLeaderboardUI(const std::string& leaderboardId) {
    if (auto* overlay = PlayGamesOverlay::Find()) overlay->ShowLeaderboard(leaderboardId);
}

void PlayGamesPlatform::ShowAchievementsUI() {
    if (auto* overlay = PlayGamesOverlay::Find()) overlay->ShowAchievements();
}

// Success means exactly status 200; any other, including Send's 0, gives false. ReportProgress and
// IncrementAchievement answer the same way.
void PlayGamesPlatform::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool)> done) {
    Send("/playgames/scores", {{"leaderboard", leaderboardId}, {"score", score}},
         [done = std::move(done)](long code, const std::string&) {
             if (done) done(code == 200);
         });
}

void PlayGamesPlatform::ReportProgress(const std::string& achievementId, double progress,
                                       std::function<void(bool)> done) {
    Send("/playgames/achievements/progress", {{"id", achievementId}, {"progress", progress}},
         [done = std::move(done)](long code, const std::string&) {
             if (done) done(code == 200);
         });
}

void PlayGamesPlatform::IncrementAchievement(const std::string& achievementId, int steps,
                                             std::function<void(bool)> done) {
    Send("/playgames/achievements/increment", {{"id", achievementId}, {"steps", steps}},
         [done = std::move(done)](long code, const std::string&) {
             if (done) done(code == 200);
         });
}

// Joins the server's progress with the local catalogue, which sets titles and order. With
// catalogue a, b and a report on b and c, the result is a at zero and b as reported; c is dropped.
void PlayGamesPlatform::LoadAchievements(std::function<void(bool, std::vector<AchievementState>)> done) {
    Send("/playgames/achievements/list", json::object(),
         [this, done = std::move(done)](long code, const std::string& body) {
             std::map<std::string, AchievementState> reported;
             // With exceptions off, an empty or malformed body parses to a discarded value, which
             // fails is_object below.
             auto j = json::parse(body, nullptr, false);
             bool ok =
                 code == 200 && j.is_object() && j.contains("achievements") && j["achievements"].is_array();
             if (ok)
                 for (const auto& a : j["achievements"])
                     if (a.is_object() && a.value("id", json()).is_string())
                         reported[a["id"].get<std::string>()] = {a["id"].get<std::string>(), "",
                                                                 a.value("progress", 0.0),
                                                                 a.value("steps", std::int64_t{0})};
             std::vector<AchievementState> out;
             for (const auto& [id, title] : catalogue_) {
                 AchievementState s = reported.count(id) ? reported[id] : AchievementState{id, "", 0, 0};
                 s.title = title;
                 out.push_back(s);
             }
             // The whole catalogue is passed even when ok is false, with zero progress throughout,
             // so receivers have to test ok first.
             if (done) done(ok, std::move(out));
         });
}

void PlayGamesPlatform::LoadScores(const std::string& leaderboardId, int limit,
                                   std::function<void(bool, std::vector<LeaderboardEntry>)> done) {
    std::string url = Base() + "/playgames/leaderboards/" + leaderboardId + "?limit=" + std::to_string(limit);
    HttpClient::Default().Get(url, Options(), [done = std::move(done)](HttpRequest& r) {
        std::vector<LeaderboardEntry> out;
        // A failed request is parsed as an empty string, so its error body is never taken for
        // scores.
        auto j = json::parse(r.isSuccess() ? r.text() : std::string(), nullptr, false);
        bool ok = r.isSuccess() && j.is_object() && j.contains("scores") && j["scores"].is_array();
        if (ok)
            for (const auto& s : j["scores"])
                if (s.is_object())
                    out.push_back({s.value("rank", 0), s.value("name", std::string()),
                                   s.value("score", std::int64_t{0})});
        if (done) done(ok, std::move(out));
    });
}

void PlayGamesPlatform::SetAchievementCatalogue(
    std::vector<std::pair<std::string, std::string>> idsAndTitles) {
    catalogue_ = std::move(idsAndTitles);
}

// The once-only flag in Activate and the device account in the preferences are left as they are.
void PlayGamesPlatform::ResetForTests() {
    authenticated_ = false;
    catalogue_.clear();
    savedGame_.opened_.clear();
    DebugLogEnabled = false;
}

void SavedGameClient::OpenWithAutomaticConflictResolution(
    const std::string& filename, DataSource, ConflictResolutionStrategy,
    std::function<void(SavedGameRequestStatus, SavedGameMetadata)> done) {
    // The server keeps one newest version per file, so the most recently saved one is what opens.
    auto& platform = PlayGamesPlatform::Instance();
    if (!platform.IsAuthenticated()) {
        if (done) done(SavedGameRequestStatus::AuthenticationError, {filename, 0, false});
        return;
    }
    platform.Send(
        "/playgames/saves/open", {{"save", filename}},
        [this, filename, done = std::move(done)](long code, const std::string& body) {
            auto j = json::parse(body, nullptr, false);
            // is_object comes first because value throws on anything else. A reply without text
            // data or an integer version counts as failed even with status 200, and gives
            // InternalError.
            if (code != 200 || !j.is_object() || !j.value("data", json()).is_string() ||
                !j.value("version", json()).is_number_integer()) {
                if (done)
                    done(code == 0     ? SavedGameRequestStatus::TimeoutError
                         : code == 403 ? SavedGameRequestStatus::AuthenticationError
                                       : SavedGameRequestStatus::InternalError,
                         {filename, 0, false});
                return;
            }
            // Stored before done runs, so done can call ReadBinaryData at once. A failed open
            // returns above and leaves any earlier copy in place.
            opened_[filename] = j["data"].get<std::string>();
            if (done)
                done(SavedGameRequestStatus::Success, {filename, j["version"].get<std::int64_t>(), true});
        });
}

// Answers from memory, before returning, with no request. The text is found by file name alone, so
// older metadata for the same file yields the newest text held.
void SavedGameClient::ReadBinaryData(
    const SavedGameMetadata& game,
    const std::function<void(SavedGameRequestStatus, std::vector<std::uint8_t>)>& done) {
    auto it = opened_.find(game.Filename);
    if (!game.IsOpen || it == opened_.end()) {
        if (done) done(SavedGameRequestStatus::BadInputError, {});
        return;
    }
    if (done)
        done(SavedGameRequestStatus::Success,
             std::vector<std::uint8_t>(it->second.begin(), it->second.end()));
}

// Sends the version in the caller's metadata, which lets the server refuse with 409 when a newer
// one exists. After opening version 3 and committing to 4, the next commit needs the metadata
// passed to done; the old one would send 3 again.
void SavedGameClient::CommitUpdate(const SavedGameMetadata& game, const SavedGameMetadataUpdate&,
                                   std::vector<std::uint8_t> data,
                                   std::function<void(SavedGameRequestStatus, SavedGameMetadata)> done) {
    if (!game.IsOpen || !opened_.count(game.Filename)) {
        if (done) done(SavedGameRequestStatus::BadInputError, game);
        return;
    }
    std::string text(data.begin(), data.end());
    PlayGamesPlatform::Instance().Send(
        "/playgames/saves/commit", {{"save", game.Filename}, {"version", game.version}, {"data", text}},
        [this, game, text, done = std::move(done)](long code, const std::string& body) {
            auto j = json::parse(body, nullptr, false);
            SavedGameMetadata after = game;
            if (code == 200 && j.is_object() && j.value("version", json()).is_number_integer()) {
                after.version = j["version"].get<std::int64_t>();
                // Changed only on success, so after a failed commit ReadBinaryData still returns
                // the text of the last open or commit that worked.
                opened_[game.Filename] = text;
                if (done) done(SavedGameRequestStatus::Success, after);
                return;
            }
            if (code == 409)
                Debug::LogWarning("Saved game " + game.Filename +
                                  " not committed: a newer version is in the cloud");
            // Failure hands back the metadata unchanged. Unlike opening, a 403 here falls under
            // InternalError, as does the 409 logged above.
            if (done)
                done(code == 0 ? SavedGameRequestStatus::TimeoutError : SavedGameRequestStatus::InternalError,
                     game);
        });
}

}  // namespace qv::playgames
