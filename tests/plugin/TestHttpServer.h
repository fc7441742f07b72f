#pragma once
// A loopback HTTP server for the framework's tests: every path answers what the test sets (status and
// body), counts its hits and may be held until released, so a test can make the probe answer late.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace qv::test {

class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();

    std::string Url(const std::string& path) const;
    void Set(const std::string& path, int status, std::string body);
    // Requests for `path` block until Release().
    void Hold(const std::string& path);
    void Release();
    int hits(const std::string& path) const;
    std::string lastQuery(const std::string& path) const;

private:
    struct Route {
        int status = 404;
        std::string body = "not found";
        bool hold = false;
    };
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
    std::map<std::string, std::string> queries_;
};

}  // namespace qv::test
