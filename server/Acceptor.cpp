#include "server/Acceptor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace quorvanta::server {

Acceptor::Acceptor(int listenFd, std::size_t loops, HandOff handOff)
    : listenFd_(listenFd),
      loops_(loops),
      handOff_(std::move(handOff)),
      open_(std::make_unique<std::atomic<int>[]>(loops)) {
    if (loops_ == 0) throw std::invalid_argument("an acceptor needs at least one loop");
}

Acceptor::~Acceptor() {
    Stop();
}

void Acceptor::Start() {
    // Accepting runs until the queue is empty, so it must not block on an empty one.
    int flags = ::fcntl(listenFd_, F_GETFL);
    if (flags < 0 || ::fcntl(listenFd_, F_SETFL, flags | O_NONBLOCK) < 0)
        throw std::system_error(errno, std::generic_category(), "listening socket");
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    thread_ = std::thread([this] { Run(); });
}

void Acceptor::Stop() {
    if (thread_.joinable()) {
        std::uint64_t one = 1;
        while (::write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
    wakeFd_ = -1;
}

void Acceptor::Closed(std::size_t loop) {
    if (loop < loops_) open_[loop].fetch_sub(1, std::memory_order_relaxed);
}

std::vector<int> Acceptor::Open() const {
    std::vector<int> open(loops_);
    for (std::size_t i = 0; i < loops_; ++i) open[i] = open_[i].load(std::memory_order_relaxed);
    return open;
}

std::size_t Acceptor::Pick() const {
    // The fullest loop that still has room below kFew, so a few connections share a loop...
    std::size_t pick = loops_;
    int most = -1;
    for (std::size_t i = 0; i < loops_; ++i) {
        int open = open_[i].load(std::memory_order_relaxed);
        if (open < kFew && open > most) most = open, pick = i;
    }
    if (pick < loops_) return pick;
    // ... and once every loop has that many, the quietest.
    pick = 0;
    int fewest = open_[0].load(std::memory_order_relaxed);
    for (std::size_t i = 1; i < loops_; ++i) {
        int open = open_[i].load(std::memory_order_relaxed);
        if (open < fewest) fewest = open, pick = i;
    }
    return pick;
}

void Acceptor::Run() {
    pollfd watched[2] = {{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    bool pause = false;  // out of descriptors: wait a little before accepting again, rather than spin
    for (;;) {
        int ready = ::poll(watched, pause ? 1 : 2, pause ? 10 : -1);
        if (ready > 0 && watched[0].revents) return;
        pause = ready < 0 && errno != EINTR;
        if (ready <= 0) continue;
        for (;;) {
            sockaddr_storage address{};
            socklen_t length = sizeof address;
            int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                // Out of descriptors or memory: the connections wait in the queue until some close.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) pause = true;
                break;
            }
            std::size_t loop = Pick();
            open_[loop].fetch_add(1, std::memory_order_relaxed);
            if (!handOff_(loop, fd, reinterpret_cast<sockaddr*>(&address), length))
                open_[loop].fetch_sub(1, std::memory_order_relaxed);
        }
    }
}

}  // namespace quorvanta::server
