#pragma once

#include <httplib.h>

#include <memory>

#include "server/AccessLog.h"
#include "server/ConnectionWatch.h"
#include "server/EventStore.h"
#include "server/InstallCountStore.h"
#include "server/PlayGamesStore.h"
#include "server/SafeFileResolver.h"
#include "server/ServerOptions.h"
#include "server/storage/ServerStorage.h"

namespace quorvanta::server {

// The maker's web server and file host:
//   GET /config/<app id>.json                   the game's base document from the config folder
//   GET /time.php                               server local time, day-month-year#hour:minute:second
//   GET /gamedownload/installcount.php?gamesid= counts one install of that game
//   GET /gamedownload/counts.json               the counts so far (read only)
//   GET /files/<path>                           house-ad files from the files folder, with byte ranges
//   GET /health                                 liveness
//   POST /analytics/events                      a batch of analytics events (once the event store is set)
//   POST /playgames/players                     signs an account in (registers it on first use)
//   POST /playgames/achievements/progress       reports achievement progress (percent)
//   POST /playgames/achievements/increment      adds steps to an achievement
//   POST /playgames/achievements/list           the account's achievements
//   POST /playgames/scores                      reports a score to a leaderboard
//   GET  /playgames/leaderboards/<id>?limit=    a leaderboard's best scores, highest first
//   POST /playgames/saves/open                  a saved game with its version
//   POST /playgames/saves/commit                a new version of a saved game (refused when not the newest)
class MakerServer {
public:
    // Throws when a folder does not exist.
    MakerServer(const ServerOptions& options, storage::InstallCounts& store, AccessLog& log);

    // Binds the listening socket; returns the port (the chosen one for port 0), or -1 when binding failed.
    int Bind();
    // Serves until Stop(); requests being answered when Stop() is called are finished first.
    bool Run();
    // Safe to call from another thread.
    void Stop();
    // Where POST /analytics/events keeps its events; without one the endpoint answers 404.
    void SetEventStore(storage::EventLog* events) { events_ = events; }
    // Where the /playgames endpoints keep their data; without one they answer 404.
    void SetPlayGamesStore(storage::PlayGames* playGames) { playGames_ = playGames; }
    ~MakerServer();

private:
    void Routes();
    void PlayGamesRoutes();
    void ServeFile(const httplib::Request& req, const SafeFileResolver& resolver, const std::string& relative,
                   httplib::Response& res) const;

    // httplib's server with a listen backlog fit for many clients connecting at once.
    class Http : public httplib::Server {
    public:
        void WidenBacklog(int backlog);
    };

    ServerOptions options_;
    storage::InstallCounts& store_;
    AccessLog& log_;
    storage::EventLog* events_ = nullptr;
    storage::PlayGames* playGames_ = nullptr;
    SafeFileResolver config_;
    SafeFileResolver files_;
    ConnectionWatch watch_;
    Http http_;
};

}  // namespace quorvanta::server
