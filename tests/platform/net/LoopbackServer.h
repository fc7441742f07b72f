#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace qv::test {

// A small HTTP server on 127.0.0.1 with an ephemeral port, for the networking tests.
// Routes:
//   /text          "hello quorvanta"            /bytes        binary body with zero bytes
//   /status/<n>    status n, body "status <n>"   /redirect     302 to /text
//   /agent         echoes the User-Agent         /echo/<n>     body "echo <n>"
//   /big           2000 bytes, Content-Length    /big-chunked  2000 bytes, chunked (no length)
//   /file          "new content"                 /short        announces 1000 bytes, sends 10, drops
//   /hang          never answers until Release() (or teardown)
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();

    std::string Url(const std::string& path) const;
    // Requests that reached the server (counted before routing).
    int hits() const { return hits_.load(); }
    // Number of /hang requests currently blocked.
    int hanging() const { return hanging_.load(); }
    // Lets every blocked /hang handler return.
    void Release();

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> hits_{0};
    std::atomic<int> hanging_{0};
    std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
};

}  // namespace qv::test
