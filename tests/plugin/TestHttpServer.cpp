/*
 * Answers GET requests on a loopback port from routes that a test scripts, and records what was
 * asked. Handlers run on the server's threads while the test sets and reads from its own, so one
 * mutex guards the routes, counts and queries. A held route parks its request until Release.
 */
#include "TestHttpServer.h"

#include <chrono>
#include <stdexcept>

#if defined(__SANITIZE_THREAD__)
// httplib is a prebuilt, uninstrumented library: ThreadSanitizer cannot see the synchronisation inside it.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libcpp-httplib.so.0.11\n";
}
#endif

namespace qv::test {

TestHttpServer::TestHttpServer() {
    server_.set_keep_alive_timeout(1);
    server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        Route route;
        {
            std::unique_lock lock(mutex_);
            // Counted before any hold, so a test can see that a held request has arrived.
            ++hits_[req.path];
            std::string query;
            // Parameters are sorted by key, so a request for ?b=2&a=1 is recorded as "a=1&b=2".
            for (auto& [k, v] : req.params) query += (query.empty() ? "" : "&") + k + "=" + v;
            queries_[req.path] = query;
            if (auto it = routes_.find(req.path); it != routes_.end()) route = it->second;
            // Waiting frees the mutex, so the test can go on using the server. The route is
            // already copied, so a later Set does not change this answer.
            if (route.hold) released_.wait(lock, [this] { return isReleased_; });
        }
        res.status = route.status;
        res.set_content(route.body, "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server cannot bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestHttpServer::~TestHttpServer() {
    // Must come first: a handler still parked on a held route would keep the join below from
    // returning.
    Release();
    server_.stop();
    thread_.join();
}

std::string TestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestHttpServer::Set(const std::string& path, int status, std::string body) {
    std::lock_guard lock(mutex_);
    routes_[path].status = status;
    routes_[path].body = std::move(body);
}

void TestHttpServer::Hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    routes_[path].hold = true;
    // One flag serves every held route, so Release lets them all go together.
    isReleased_ = false;
}

void TestHttpServer::Release() {
    {
        std::lock_guard lock(mutex_);
        isReleased_ = true;
    }
    released_.notify_all();
}

int TestHttpServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

std::string TestHttpServer::lastQuery(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = queries_.find(path);
    return it == queries_.end() ? "" : it->second;
}

}  // namespace qv::test
