#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "server/Acceptor.h"
#include "server/AccessLog.h"
#include "server/ConnectionWatch.h"
#include "server/DocumentSource.h"
#include "server/EventStore.h"
#include "server/InstallCountGroup.h"
#include "server/InstallCountStore.h"
#include "server/PlayGamesStore.h"
#include "server/ServerOptions.h"
#include "server/WorkQueue.h"
#include "server/storage/ServerStorage.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace quorvanta::server {

// One request as the routes see it: the method, the target as sent, its path percent-decoded, the query
// pairs decoded (in order, repeats kept), and the body.
struct HttpRequest {
    std::string method;
    std::string target;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;
    std::string body;
    MHD_Connection* connection = nullptr;

    // A request header's value, or "" when it is absent.
    std::string Header(const char* name) const;
    // How often `key` appears in the query.
    std::size_t QueryCount(const std::string& key) const;
    // The value of `key` (its first appearance), or "".
    std::string Query(const std::string& key) const;
};

// The answer a route gives: a small body, a ready shared answer, or a part of an open file.
struct HttpAnswer {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::shared_ptr<void> prepared;  // a ready answer kept with a base document
    std::size_t preparedBytes = 0;
    int fd = -1;  // owned: the answer closes it
    std::uint64_t offset = 0, length = 0;
    std::string countGame;  // set by the install counter: the answer waits for the count's commit

    void Text(int code, const std::string& text);
    void Json(int code, const std::string& json);
    void Header(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
    }
};

// The maker's web server and file host, one event loop per worker thread (an idle connection costs no
// thread):
//   GET /config/<app id>.json                   the game's base document (config folder or database)
//   GET /time.php                               server local time, day-month-year#hour:minute:second
//   GET /gamedownload/installcount.php?gamesid= counts one install of that game
//   GET /gamedownload/counts.json               the counts so far (read only)
//   GET /files/<path>                           house-ad files (files folder or database), with byte ranges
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
    // Throws when a folder does not exist. With `content`, the base documents and house-ad files come from
    // the database rather than the folders (options.documents "database").
    MakerServer(const ServerOptions& options, storage::InstallCounts& store, AccessLog& log,
                storage::ServedContent* content = nullptr);
    ~MakerServer();
    MakerServer(const MakerServer&) = delete;
    MakerServer& operator=(const MakerServer&) = delete;

    // Binds the listening socket; returns the port (the chosen one for port 0), or -1 when binding failed.
    int Bind();
    // Serves until Stop(); requests being answered when Stop() is called are finished first.
    bool Run();
    // Safe to call from another thread, also before Run.
    void Stop();
    // The event loops started without options.threads: two for each core this process may run on (its
    // CPU affinity, not the machine's count), 2 to 16. A loop sends an answer it has just made on its next
    // pass over its ready connections, and install reports come back from their commit all at once: with
    // two loops a core each pass is half as long, so answers wait less for the same CPU.
    static unsigned DefaultLoops();
    // Where POST /analytics/events keeps its events; without one the endpoint answers 404.
    void SetEventStore(storage::EventLog* events) { events_ = events; }
    // Where the /playgames endpoints keep their data; without one they answer 404.
    void SetPlayGamesStore(storage::PlayGames* playGames) { playGames_ = playGames; }

private:
    struct Callbacks;
    friend struct Callbacks;

    void Route(const HttpRequest& req, HttpAnswer& res);
    // Returns false when the path is not one of the Play Games endpoints.
    bool PlayGamesRoute(const HttpRequest& req, HttpAnswer& res);
    void ServeFile(const HttpRequest& req, const std::string& relative, HttpAnswer& res) const;

    ServerOptions options_;
    storage::InstallCounts& store_;
    AccessLog& log_;
    storage::EventLog* events_ = nullptr;
    storage::PlayGames* playGames_ = nullptr;
    std::unique_ptr<DocumentSource> source_;  // the base documents and house-ad files
    ConnectionWatch watch_;
    InstallCountGroup counts_;
    WorkQueue work_;
    int listenFd_ = -1;
    std::vector<MHD_Daemon*> daemons_;    // one event loop each
    std::unique_ptr<Acceptor> acceptor_;  // hands each new connection to a loop

    std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<int> active_{0};         // requests that have arrived and are not answered yet
    std::atomic<bool> draining_{false};  // stopping: requests arriving now are refused
};

}  // namespace quorvanta::server
