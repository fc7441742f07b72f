#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace quorvanta::server {

// Bounds the time a connection may take to deliver a whole request. The HTTP library's connection
// time-out only bounds the silence between two reads, so a client that sends one header line just before
// it runs out (slowloris) could keep its connection for as long as it likes. The watch looks at the open
// connections a few times a second and shuts down the ones that have spent more than `requestSeconds` on
// the request they are sending (after an answer, the keep-alive wait is allowed on top). Connections whose
// request has arrived and is being answered are never cut.
//
// Each connection keeps a duplicate of its socket descriptor here, so a shutdown never reaches a
// descriptor number the server has closed and reused meanwhile.
class ConnectionWatch {
public:
    struct Connection;

    ConnectionWatch(int requestSeconds, int keepAliveSeconds);
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

    void Start();
    void Stop();

    // A new connection on socket `fd`; the returned handle is passed to the calls below until Closed.
    Connection* Opened(int fd);
    // Its request has arrived whole (it is being answered), and later that it has been answered.
    void Arrived(Connection* c);
    void Answered(Connection* c);
    void Closed(Connection* c);

    std::size_t cutOff() const { return cutOff_; }

private:
    void Run();

    const std::chrono::seconds request_, keepAlive_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::set<Connection*> connections_;
    std::atomic<std::size_t> cutOff_{0};
    std::thread thread_;
};

}  // namespace quorvanta::server
