#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace quorvanta::server {

// Bounds the time a connection may take to deliver a whole request. httplib's read time-out applies to
// each read, so a client that sends one header line just before it runs out (slowloris) keeps a worker
// for as long as it likes; a few dozen of them starve every worker. The watch looks at the server's
// connections a few times a second and shuts down the ones that have spent more than `requestSeconds`
// on the request they are sending (after an answer, the keep-alive wait is allowed on top). Connections
// whose request has arrived and is being answered are never cut.
class ConnectionWatch {
public:
    ConnectionWatch(int requestSeconds, int keepAliveSeconds);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    // Starts watching the connections accepted on `localPort`.
    void Start(int localPort);
    void Stop();

    // Called with each request once it has arrived whole, and again once it has been answered.
    void RequestArrived(const httplib::Request& req);
    void Answered(const httplib::Request& req);

    // The socket of the connection a request came on (while it is being handled), or -1.
    int SocketOf(const httplib::Request& req);
    // True when the client has closed its sending side (a half-close after its request).
    static bool PeerFinishedSending(int fd);

    std::size_t cutOff() const { return cutOff_; }

private:
    struct Connection {
        ino_t inode = 0;
        int fd = -1;
        std::chrono::steady_clock::time_point since{};
        bool busy = false;
        bool answered = false;
        unsigned seen = 0;
    };
    void Run();
    void Scan();
    static std::string Key(const std::string& ip, int port);

    const std::chrono::seconds request_, keepAlive_;
    int port_ = -1;
    std::mutex mutex_;
    std::condition_variable wake_, scanned_;
    bool stop_ = false;
    bool rescan_ = false;
    unsigned generation_ = 0;
    std::map<std::string, Connection> connections_;
    std::atomic<std::size_t> cutOff_{0};
    std::thread thread_;
};

}  // namespace quorvanta::server
