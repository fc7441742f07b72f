#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "server/Acceptor.h"
#include "support/Loopback.h"

namespace quorvanta::server {
namespace {

// A listening socket on a free loopback port, and clients that connect to it.
class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(fd_, 64) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no listening socket");
        port_ = ntohs(address.sin_port);
    }
    ~Listener() {
        for (int fd : clients_) ::close(fd);
        ::close(fd_);
    }
    int fd() const { return fd_; }
    void Connect(int count) {
        for (int i = 0; i < count; ++i) {
            int fd = qv::test::ConnectLoopback(port_);
            ASSERT_GE(fd, 0);
            clients_.push_back(fd);
        }
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> clients_;
};

// The loops' side: which loop each connection went to, in order.
struct Loops {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::size_t> given;
    std::vector<int> fds;
    int refuseNext = 0;
    std::size_t refused = 0;

    bool Take(std::size_t loop, int fd) {
        std::lock_guard lock(mutex);
        changed.notify_all();
        if (refuseNext > 0) {
            --refuseNext;
            ++refused;
            ::close(fd);
            return false;
        }
        given.push_back(loop);
        fds.push_back(fd);
        return true;
    }
    // Waits until `count` connections have been handed off, taken or refused (bounded, so a fault fails
    // rather than hangs).
    bool Await(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10),
                                [&] { return given.size() + refused >= count; });
    }
    ~Loops() {
        for (int fd : fds) ::close(fd);
    }
};

// An acceptor of `count` loops on a listening socket, started; the loops' side records what it is given.
struct Accepting {
    Listener listener;
    Loops loops;
    Acceptor acceptor;
    explicit Accepting(std::size_t count)
        : acceptor(listener.fd(), count, [this](std::size_t loop, int fd, const sockaddr*, socklen_t) {
              return loops.Take(loop, fd);
          }) {
        acceptor.Start();
    }
};

TEST(Acceptor, PacksTheFirstConnectionsAFewToALoopThenGivesEachToTheQuietestLoop) {
    Accepting a(4);
    auto& [listener, loops, acceptor] = a;
    static_assert(Acceptor::kFew == 4, "the steps below count in fours");
    struct Step {
        int close[4];  // connections of each loop that end first
        int connect;
        std::vector<int> open;  // what each loop holds afterwards
    };
    const Step steps[] = {
        {{0, 0, 0, 0}, 6, {4, 2, 0, 0}},   // one loop filled, then the next
        {{0, 0, 0, 0}, 10, {4, 4, 4, 4}},  // every loop at its few
        {{0, 0, 0, 0}, 8, {6, 6, 6, 6}},   // then spread evenly
        {{0, 3, 0, 1}, 4, {6, 6, 6, 6}},   // the loops that lost connections get the new ones
        {{6, 6, 6, 3}, 3, {2, 0, 0, 4}},   // a loop below its few is filled before an empty one
    };
    std::size_t handed = 0;
    for (const auto& step : steps) {
        for (std::size_t loop = 0; loop < 4; ++loop)
            for (int i = 0; i < step.close[loop]; ++i) acceptor.Closed(loop);
        listener.Connect(step.connect);
        handed += static_cast<std::size_t>(step.connect);
        ASSERT_TRUE(loops.Await(handed));
        EXPECT_EQ(acceptor.Open(), step.open) << "after connecting " << step.connect;
    }
}

TEST(Acceptor, AConnectionALoopRefusedIsNotCountedAndNoneIsTakenAfterStop) {
    Accepting a(2);
    auto& [listener, loops, acceptor] = a;
    {
        std::lock_guard lock(loops.mutex);
        loops.refuseNext = 3;
    }
    listener.Connect(5);
    ASSERT_TRUE(loops.Await(5));
    EXPECT_EQ(acceptor.Open(), (std::vector<int>{2, 0}));

    acceptor.Stop();
    listener.Connect(2);
    // Both wait in the listen queue: the stopped acceptor took neither.
    for (int i = 0; i < 2; ++i) {
        int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        EXPECT_GE(fd, 0) << "connection " << i << " was not left in the queue";
        if (fd >= 0) ::close(fd);
    }
    EXPECT_EQ(loops.given.size(), 2u);
}

}  // namespace
}  // namespace quorvanta::server
