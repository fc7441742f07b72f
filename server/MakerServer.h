#pragma once

#include <httplib.h>

#include <memory>

#include "server/AccessLog.h"
#include "server/EventStore.h"
#include "server/ConnectionWatch.h"
#include "server/InstallCountStore.h"
#include "server/SafeFileResolver.h"
#include "server/ServerOptions.h"

namespace quorvanta::server {

// The maker's web server and file host:
//   GET /config/<app id>.json                   the game's base document from the config folder
//   GET /time.php                               server local time, day-month-year#hour:minute:second
//   GET /gamedownload/installcount.php?gamesid= counts one install of that game
//   GET /gamedownload/counts.json               the counts so far (read only)
//   GET /files/<path>                           house-ad files from the files folder, with byte ranges
//   GET /health                                 liveness
//   POST /analytics/events                      a batch of analytics events (once the event store is set)
class MakerServer {
public:
    // Throws when a folder does not exist.
    MakerServer(const ServerOptions& options, InstallCountStore& store, AccessLog& log);

    // Binds the listening socket; returns the port (the chosen one for port 0), or -1 when binding failed.
    int Bind();
    // Serves until Stop(); requests being answered when Stop() is called are finished first.
    bool Run();
    // Safe to call from another thread.
    void Stop();
    // Where POST /analytics/events keeps its events; without one the endpoint answers 404.
    void SetEventStore(EventStore* events) { events_ = events; }
    ~MakerServer();

private:
    void Routes();
    void ServeFile(const httplib::Request& req, const SafeFileResolver& resolver, const std::string& relative,
                   httplib::Response& res) const;

    // httplib's server with a listen backlog fit for many clients connecting at once.
    class Http : public httplib::Server {
    public:
        void WidenBacklog(int backlog);
    };

    ServerOptions options_;
    InstallCountStore& store_;
    AccessLog& log_;
    EventStore* events_ = nullptr;
    SafeFileResolver config_;
    SafeFileResolver files_;
    ConnectionWatch watch_;
    Http http_;
};

}  // namespace quorvanta::server
