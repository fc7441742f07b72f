// The Play Games endpoints of the maker's server: accounts, achievements, leaderboards and saved games.
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>

#include "server/MakerServer.h"
#include "server/PlayGamesRequest.h"

namespace quorvanta::server {
namespace {

using Kind = PlayGamesRequest::Kind;
using nlohmann::json;

void Text(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text + "\n", "text/plain; charset=utf-8");
}

void Json(httplib::Response& res, int status, const json& value) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(value.dump(), "application/json");
}

json AchievementJson(const PlayGamesStore::Achievement& a) {
    return {{"id", a.id}, {"progress", a.progress}, {"steps", a.steps}};
}

}  // namespace

void MakerServer::PlayGamesRoutes() {
    // Parses and checks the body, checks the account's key, then runs `answer` (which may throw on a store
    // failure, answered 503 with nothing half-written: each write is one transaction).
    auto route = [this](const char* path, Kind kind,
                        std::function<void(const PlayGamesRequest&, httplib::Response&)> answer) {
        http_.Post(path, [this, kind, answer](const httplib::Request& req, httplib::Response& res) {
            if (!playGames_) return Text(res, 404, "no play games store");
            std::string error;
            auto request = PlayGamesRequest::Parse(kind, req.body, error);
            if (!request)
                return Text(res, req.body.size() > PlayGamesRequest::kMaxBodyBytes ? 413 : 400, error);
            try {
                // A sign-in registers the account; every other request needs it registered with this key.
                auto auth = kind == Kind::Player
                                ? playGames_->Authenticate(request->player, request->key, request->name)
                                : playGames_->Check(request->player, request->key);
                if (auth == PlayGamesStore::Auth::Unknown) return Text(res, 403, "player not signed in");
                if (auth != PlayGamesStore::Auth::Ok) return Text(res, 403, "wrong key for this player");
                answer(*request, res);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "quorvanta-server: play games request failed: %s\n", e.what());
                Text(res, 503, "not stored");
            }
        });
    };

    route("/playgames/players", Kind::Player, [](const PlayGamesRequest& r, httplib::Response& res) {
        Json(res, 200, {{"player", r.player}, {"name", r.name}});
    });
    route("/playgames/achievements/progress", Kind::Progress,
          [this](const PlayGamesRequest& r, httplib::Response& res) {
              Json(res, 200, AchievementJson(playGames_->ReportProgress(r.player, r.id, r.progress)));
          });
    route("/playgames/achievements/increment", Kind::Increment,
          [this](const PlayGamesRequest& r, httplib::Response& res) {
              Json(res, 200, AchievementJson(playGames_->Increment(r.player, r.id, r.steps)));
          });
    route("/playgames/achievements/list", Kind::List,
          [this](const PlayGamesRequest& r, httplib::Response& res) {
              json list = json::array();
              for (const auto& a : playGames_->Achievements(r.player)) list.push_back(AchievementJson(a));
              Json(res, 200, {{"achievements", list}});
          });
    route("/playgames/scores", Kind::Score, [this](const PlayGamesRequest& r, httplib::Response& res) {
        Json(res, 200, {{"leaderboard", r.id}, {"best", playGames_->ReportScore(r.player, r.id, r.score)}});
    });
    route("/playgames/saves/open", Kind::Open, [this](const PlayGamesRequest& r, httplib::Response& res) {
        auto g = playGames_->Open(r.player, r.save);
        Json(res, 200, {{"save", r.save}, {"version", g.version}, {"data", g.data}});
    });
    route("/playgames/saves/commit", Kind::Commit, [this](const PlayGamesRequest& r, httplib::Response& res) {
        auto c = playGames_->CommitSave(r.player, r.save, r.version, r.data);
        // 409: another device saved a newer version since this one was opened; that one stays.
        Json(res, c.committed ? 200 : 409,
             {{"save", r.save}, {"version", c.version}, {"committed", c.committed}});
    });

    http_.Get(R"(/playgames/leaderboards/([^/]*))", [this](const httplib::Request& req,
                                                           httplib::Response& res) {
        if (!playGames_) return Text(res, 404, "no play games store");
        const std::string id = req.matches[1];
        if (!PlayGamesRequest::IsToken(id, 64)) return Text(res, 400, "leaderboard is not an identifier");
        int limit = 25;
        if (req.has_param("limit")) {
            const std::string text = req.get_param_value("limit");
            if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
                return Text(res, 400, "limit must be 1 to 100");
            limit = std::stoi(text);
            if (limit < 1 || limit > 100) return Text(res, 400, "limit must be 1 to 100");
        }
        try {
            json scores = json::array();
            for (const auto& s : playGames_->Leaderboard(id, limit))
                scores.push_back({{"rank", s.rank}, {"name", s.name}, {"score", s.score}});
            Json(res, 200, {{"leaderboard", id}, {"scores", scores}});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorvanta-server: reading a leaderboard failed: %s\n", e.what());
            Text(res, 503, "leaderboard unavailable");
        }
    });
}

}  // namespace quorvanta::server
