#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace quorvanta::server {

// Takes new connections off one listening socket, on a thread of its own, and hands each to an event loop.
// The first connections are packed a few to a loop (kFew): a loop serving one or two busy connections
// goes to sleep after nearly every answer and has to be woken for the next request, which costs more than
// answering it, while a loop with a few of them mostly finds the next request already waiting. Once every
// loop has that many, each new connection goes to the loop that has the fewest. (A listening socket per
// loop, the kernel choosing one by a hash of the addresses, does neither: it leaves loops empty while
// others carry four or five.)
class Acceptor {
public:
    static constexpr int kFew = 4;

    // Gives the connection on socket `fd` to loop `loop`; returns false when the loop refused it (the
    // socket is then closed).
    using HandOff = std::function<bool(std::size_t loop, int fd, const sockaddr* address, socklen_t length)>;

    // `listenFd` stays the caller's: the acceptor never closes it.
    Acceptor(int listenFd, std::size_t loops, HandOff handOff);
    ~Acceptor();
    Acceptor(const Acceptor&) = delete;
    Acceptor& operator=(const Acceptor&) = delete;

    // Throws when the thread or its wake-up descriptor cannot be made.
    void Start();
    // No connection is handed off once this returns; the ones waiting in the listen queue stay there.
    void Stop();
    // A connection that loop `loop` was given has ended. Safe from any thread.
    void Closed(std::size_t loop);
    // The connections each loop holds now, in loop order.
    std::vector<int> Open() const;

private:
    void Run();
    std::size_t Pick() const;

    const int listenFd_;
    const std::size_t loops_;
    HandOff handOff_;
    std::unique_ptr<std::atomic<int>[]> open_;
    int wakeFd_ = -1;
    std::thread thread_;
};

}  // namespace quorvanta::server
