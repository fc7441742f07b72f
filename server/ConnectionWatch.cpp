/*
 * Runs a thread that shuts down sockets whose request takes too long to arrive. Arrived and
 * Answered mark a connection through atomics alone, while Opened, Closed and the scan in Run share
 * the mutex that guards the set. A handle is valid from Opened until Closed or the watch's
 * destruction, whichever comes first.
 */
#include "server/ConnectionWatch.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvanta::server {

using Clock = std::chrono::steady_clock;

// Marked by the connection's own thread without the watch's lock, read by the watch.
struct ConnectionWatch::Connection {
    int fd = -1;  // our own duplicate of the connection's socket
    // Steady-clock ticks of the opening, later of the last answer; the allowed time counts from
    // here.
    std::atomic<Clock::rep> since{0};
    std::atomic<bool> busy{false};
    std::atomic<bool> answered{false};
    bool cut = false;  // the watch's own
};

ConnectionWatch::ConnectionWatch(int requestSeconds, int keepAliveSeconds)
    : request_(requestSeconds), keepAlive_(keepAliveSeconds) {}

ConnectionWatch::~ConnectionWatch() {
    Stop();
    for (auto* c : connections_) {
        if (c->fd >= 0) ::close(c->fd);
        delete c;
    }
}

void ConnectionWatch::Start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
}

void ConnectionWatch::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Joined without the lock, since Run must take it again to leave its wait and see stop_.
    if (thread_.joinable()) thread_.join();
}

ConnectionWatch::Connection* ConnectionWatch::Opened(int fd) {
    auto* c = new Connection;
    // Stays -1 when there is no socket or it cannot be duplicated; Run then passes the connection
    // over.
    c->fd = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    c->since = Clock::now().time_since_epoch().count();
    std::lock_guard lock(mutex_);
    connections_.insert(c);
    return c;
}

void ConnectionWatch::Arrived(Connection* c) {
    if (c) c->busy.store(true, std::memory_order_relaxed);
}

void ConnectionWatch::Answered(Connection* c) {
    if (!c) return;
    c->since.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    c->answered.store(true, std::memory_order_relaxed);
    // Stored last and with release: when Run's acquire load reads this false, it also sees the new
    // `since`, not the one from before the request.
    c->busy.store(false, std::memory_order_release);
}

void ConnectionWatch::Closed(Connection* c) {
    if (!c) return;
    {
        std::lock_guard lock(mutex_);
        connections_.erase(c);
    }
    // Already out of the set, so the scan can no longer reach it and the rest needs no lock.
    if (c->fd >= 0) ::close(c->fd);
    delete c;
}

void ConnectionWatch::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, std::chrono::milliseconds(200));
        auto now = Clock::now();
        for (auto* c : connections_) {
            if (c->busy.load(std::memory_order_acquire) || c->cut || c->fd < 0) continue;
            // With 10 and 5 seconds, a new connection gets 10 and one that has been answered gets
            // 15.
            auto allowed = c->answered.load(std::memory_order_relaxed) ? request_ + keepAlive_ : request_;
            auto since = Clock::time_point(Clock::duration(c->since.load(std::memory_order_relaxed)));
            if (now - since <= allowed) continue;
            // The server sees the connection end on its next read and closes it.
            ::shutdown(c->fd, SHUT_RDWR);
            c->cut = true;
            ++cutOff_;
        }
    }
}

}  // namespace quorvanta::server
