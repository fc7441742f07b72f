#include "server/ConnectionWatch.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvanta::server {

using Clock = std::chrono::steady_clock;

struct ConnectionWatch::Connection {
    int fd = -1;  // our own duplicate of the connection's socket
    Clock::time_point since{};
    bool busy = false;
    bool answered = false;
    bool cut = false;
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
    if (thread_.joinable()) thread_.join();
}

ConnectionWatch::Connection* ConnectionWatch::Opened(int fd) {
    auto* c = new Connection;
    c->fd = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    c->since = Clock::now();
    std::lock_guard lock(mutex_);
    connections_.insert(c);
    return c;
}

void ConnectionWatch::Arrived(Connection* c) {
    if (!c) return;
    std::lock_guard lock(mutex_);
    c->busy = true;
}

void ConnectionWatch::Answered(Connection* c) {
    if (!c) return;
    std::lock_guard lock(mutex_);
    c->busy = false;
    c->answered = true;
    c->since = Clock::now();
}

void ConnectionWatch::Closed(Connection* c) {
    if (!c) return;
    {
        std::lock_guard lock(mutex_);
        connections_.erase(c);
    }
    if (c->fd >= 0) ::close(c->fd);
    delete c;
}

void ConnectionWatch::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, std::chrono::milliseconds(200));
        auto now = Clock::now();
        for (auto* c : connections_) {
            if (c->busy || c->cut || c->fd < 0) continue;
            auto allowed = c->answered ? request_ + keepAlive_ : request_;
            if (now - c->since <= allowed) continue;
            // The server sees the connection end on its next read and closes it.
            ::shutdown(c->fd, SHUT_RDWR);
            c->cut = true;
            ++cutOff_;
        }
    }
}

}  // namespace quorvanta::server
