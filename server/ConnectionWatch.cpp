#include "server/ConnectionWatch.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace quorvanta::server {

namespace {

using Clock = std::chrono::steady_clock;

struct Endpoint {
    std::string ip;
    int port = -1;
};

bool ToEndpoint(const sockaddr_storage& addr, Endpoint& out) {
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(addr);
        if (!inet_ntop(AF_INET, &a.sin_addr, text, sizeof text)) return false;
        out = {text, ntohs(a.sin_port)};
        return true;
    }
    if (addr.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(addr);
        if (!inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text)) return false;
        out = {text, ntohs(a.sin6_port)};
        return true;
    }
    return false;
}

struct Socket {
    int fd;
    ino_t inode;
    Endpoint local, peer;
};

// The connected TCP sockets of this process accepted on `port` (the listening socket has no peer).
std::vector<Socket> ConnectedSockets(int port) {
    std::vector<Socket> out;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return out;
    int own = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own) continue;
        struct stat st {};
        if (::fstat(static_cast<int>(fd), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        Socket s{static_cast<int>(fd), st.st_ino, {}, {}};
        if (::getsockname(s.fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0 ||
            !ToEndpoint(local, s.local) || s.local.port != port)
            continue;
        if (::getpeername(s.fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0 ||
            !ToEndpoint(peer, s.peer))
            continue;
        out.push_back(std::move(s));
    }
    ::closedir(dir);
    return out;
}

// True when a whole request head waits unread on the socket: a connection queued for a free worker,
// not a slow sender (whose worker has read what came so far).
bool RequestWaiting(int fd) {
    char buffer[16 * 1024];
    auto n = ::recv(fd, buffer, sizeof buffer, MSG_PEEK | MSG_DONTWAIT);
    return n > 0 &&
           std::string_view(buffer, static_cast<std::size_t>(n)).find("\r\n\r\n") != std::string_view::npos;
}

ino_t InodeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode) ? st.st_ino : 0;
}

}  // namespace

ConnectionWatch::ConnectionWatch(int requestSeconds, int keepAliveSeconds)
    : request_(requestSeconds), keepAlive_(keepAliveSeconds) {}

ConnectionWatch::~ConnectionWatch() {
    Stop();
}

std::string ConnectionWatch::Key(const std::string& ip, int port) {
    return ip + " " + std::to_string(port);
}

void ConnectionWatch::Start(int localPort) {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    port_ = localPort;
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
}

void ConnectionWatch::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    scanned_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ConnectionWatch::RequestArrived(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    auto& c = connections_[Key(req.remote_addr, req.remote_port)];
    c.busy = true;
}

void ConnectionWatch::Answered(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    auto& c = connections_[Key(req.remote_addr, req.remote_port)];
    c.busy = false;
    c.answered = true;
    c.since = Clock::now();
}

int ConnectionWatch::SocketOf(const httplib::Request& req) {
    const std::string key = Key(req.remote_addr, req.remote_port);
    std::unique_lock lock(mutex_);
    auto found = [&]() -> int {
        auto it = connections_.find(key);
        if (it == connections_.end() || it->second.fd < 0 || it->second.inode == 0) return -1;
        return InodeOf(it->second.fd) == it->second.inode ? it->second.fd : -1;
    };
    if (int fd = found(); fd >= 0 || !thread_.joinable()) return fd;
    // Newer than the last look: the watch looks again at once (only its thread walks the descriptors).
    unsigned after = generation_ + 1;
    rescan_ = true;
    wake_.notify_all();
    scanned_.wait_for(lock, std::chrono::seconds(1), [&] { return generation_ > after || stop_; });
    return found();
}

bool ConnectionWatch::PeerFinishedSending(int fd) {
    char c;
    return fd >= 0 && ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

void ConnectionWatch::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        lock.unlock();
        auto sockets = ConnectedSockets(port_);
        lock.lock();
        const auto now = Clock::now();
        ++generation_;
        for (const auto& s : sockets) {
            auto key = Key(s.peer.ip, s.peer.port);
            auto& c = connections_[key];
            if (c.inode != s.inode) {
                // A connection seen for the first time (or a new one from the same client port). Its
                // request may already have arrived (RequestArrived before the first look).
                bool known = c.inode == 0 && (c.busy || c.answered);
                if (!known) c = Connection{};
                if (!c.answered) c.since = now;
                c.inode = s.inode;
            }
            c.fd = s.fd;
            c.seen = generation_;
            auto limit = c.since + request_ + (c.answered ? keepAlive_ : std::chrono::seconds(0));
            if (!c.busy && now > limit && InodeOf(s.fd) == s.inode && !RequestWaiting(s.fd)) {
                // Wakes the worker's read with an end of stream; httplib then closes the connection.
                ::shutdown(s.fd, SHUT_RDWR);
                ++cutOff_;
                c.busy = true;  // not cut twice; forgotten once it is gone
            }
        }
        for (auto it = connections_.begin(); it != connections_.end();) {
            // Entries made by a request before any look carry no inode yet; they are kept one round.
            bool gone =
                it->second.inode != 0 ? it->second.seen != generation_ : it->second.seen + 1 < generation_;
            if (it->second.inode == 0 && it->second.seen == 0) it->second.seen = generation_;
            if (gone)
                it = connections_.erase(it);
            else
                ++it;
        }
        scanned_.notify_all();
        wake_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stop_ || rescan_; });
        rescan_ = false;
    }
}

}  // namespace quorvanta::server
