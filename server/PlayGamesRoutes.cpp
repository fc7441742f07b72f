// The Play Games endpoints of the maker's server: accounts, achievements, leaderboards and saved games.
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "server/MakerServer.h"
#include "server/PlayGamesRequest.h"

namespace quorvanta::server {
namespace {

using Kind = PlayGamesRequest::Kind;
using nlohmann::json;

// dump() can throw, so callers build their answers inside a try block.
void Json(HttpAnswer& res, int status, const json& value) {
    res.Header("Cache-Control", "no-store");
    res.Json(status, value.dump());
}

// The braces become a JSON object because each element is a pair that starts with a string.
json AchievementJson(const PlayGamesStore::Achievement& a) {
    return {{"id", a.id}, {"progress", a.progress}, {"steps", a.steps}};
}

}  // namespace

// True means `res` holds the answer, refusals included. False leaves `res` untouched and tells the
// caller that the path and method together match nothing here, so a GET of /playgames/players also
// gives false.
bool MakerServer::PlayGamesRoute(const HttpRequest& req, HttpAnswer& res) {
    static constexpr std::string_view kPrefix = "/playgames/", kBoards = "/playgames/leaderboards/";
    if (!req.path.starts_with(kPrefix)) return false;

    // An id with a further slash, as in /playgames/leaderboards/a/b, skips this branch and ends as
    // false below. An empty id does enter it and is refused as a bad identifier.
    if ((req.method == "GET" || req.method == "HEAD") && req.path.starts_with(kBoards) &&
        req.path.find('/', kBoards.size()) == std::string::npos) {
        if (!playGames_) return res.Text(404, "no play games store"), true;
        const std::string id = req.path.substr(kBoards.size());
        if (!PlayGamesRequest::IsToken(id, 64))
            return res.Text(400, "leaderboard is not an identifier"), true;
        int limit = 25;
        // Counting tells an absent limit, which means 25, from an empty one, which is refused.
        if (req.QueryCount("limit") > 0) {
            const std::string text = req.Query("limit");
            // At most three digits reach stoi, so it cannot throw; that matters because it runs
            // outside the try block. "007" gives 7, while "000" and "101" fail the range check
            // that follows.
            if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
                return res.Text(400, "limit must be 1 to 100"), true;
            limit = std::stoi(text);
            if (limit < 1 || limit > 100) return res.Text(400, "limit must be 1 to 100"), true;
        }
        try {
            // Starting from array() makes a board without scores come out as [] rather than null.
            json scores = json::array();
            for (const auto& s : playGames_->Leaderboard(id, limit))
                scores.push_back({{"rank", s.rank}, {"name", s.name}, {"score", s.score}});
            Json(res, 200, {{"leaderboard", id}, {"scores", scores}});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorvanta-server: reading a leaderboard failed: %s\n", e.what());
            res.Text(503, "leaderboard unavailable");
        }
        return true;
    }

    // Built once and only read afterwards, so the event loops can look paths up without a lock.
    // The match is exact: a trailing slash finds nothing.
    static const std::map<std::string, Kind, std::less<>> kPosts{
        {"/playgames/players", Kind::Player},
        {"/playgames/achievements/progress", Kind::Progress},
        {"/playgames/achievements/increment", Kind::Increment},
        {"/playgames/achievements/list", Kind::List},
        {"/playgames/scores", Kind::Score},
        {"/playgames/saves/open", Kind::Open},
        {"/playgames/saves/commit", Kind::Commit},
    };
    auto route = kPosts.find(req.path);
    if (req.method != "POST" || route == kPosts.end()) return false;
    const Kind kind = route->second;
    if (!playGames_) return res.Text(404, "no play games store"), true;

    // Parses and checks the body, checks the account's key, then answers (a store failure is answered 503
    // with nothing half-written: each write is one transaction).
    std::string error;
    auto request = PlayGamesRequest::Parse(kind, req.body, error);
    // Parse reports just a text, so the size test is repeated to tell 413 from 400: a body of
    // 16384 bytes is still parsed, one of 16385 gets 413.
    if (!request) return res.Text(req.body.size() > PlayGamesRequest::kMaxBodyBytes ? 413 : 400, error), true;
    try {
        // A sign-in registers the account; every other request needs it registered with this key.
        auto auth = kind == Kind::Player
                        ? playGames_->Authenticate(request->player, request->key, request->name)
                        : playGames_->Check(request->player, request->key);
        // Comes from Check alone, as Authenticate registers an account it does not find.
        if (auth == PlayGamesStore::Auth::Unknown) return res.Text(403, "player not signed in"), true;
        if (auth != PlayGamesStore::Auth::Ok) return res.Text(403, "wrong key for this player"), true;
        const PlayGamesRequest& r = *request;
        switch (kind) {
            case Kind::Player:
                Json(res, 200, {{"player", r.player}, {"name", r.name}});
                break;
            case Kind::Progress:
                // Answers with the stored state, not the reported one: reporting 40 after 70
                // returns 70.
                Json(res, 200, AchievementJson(playGames_->ReportProgress(r.player, r.id, r.progress)));
                break;
            case Kind::Increment:
                Json(res, 200, AchievementJson(playGames_->Increment(r.player, r.id, r.steps)));
                break;
            case Kind::List: {
                json list = json::array();
                for (const auto& a : playGames_->Achievements(r.player)) list.push_back(AchievementJson(a));
                Json(res, 200, {{"achievements", list}});
                break;
            }
            case Kind::Score:
                // `best` may be higher than the score just sent, when an earlier one beats it.
                Json(res, 200,
                     {{"leaderboard", r.id}, {"best", playGames_->ReportScore(r.player, r.id, r.score)}});
                break;
            case Kind::Open: {
                // The store also returns the previous version and its data, which are left out of
                // the answer.
                auto g = playGames_->Open(r.player, r.save);
                Json(res, 200, {{"save", r.save}, {"version", g.version}, {"data", g.data}});
                break;
            }
            case Kind::Commit: {
                // `c.version` is the new version after a commit, or the stored one after a
                // refusal, so the client learns which version to open.
                auto c = playGames_->CommitSave(r.player, r.save, r.version, r.data);
                // 409: another device saved a newer version since this one was opened; that one stays.
                Json(res, c.committed ? 200 : 409,
                     {{"save", r.save}, {"version", c.version}, {"committed", c.committed}});
                break;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorvanta-server: play games request failed: %s\n", e.what());
        // Starts afresh, so that a header set by Json before the exception does not end up in the
        // error answer.
        res = HttpAnswer();
        res.Text(503, "not stored");
    }
    return true;
}

}  // namespace quorvanta::server
