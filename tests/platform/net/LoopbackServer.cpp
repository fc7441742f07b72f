/*
 * Runs an HTTP server inside the test process, so that client tests go through real sockets
 * without leaving the machine. The constructor installs the routes, binds a free port, starts the
 * listening thread and waits for it to come up. Handlers run on the server's threads, so the state
 * they share with the test is either atomic or guarded by the mutex. Teardown frees blocked /hang
 * handlers first, then stops the server and joins the thread.
 */
#include "platform/net/LoopbackServer.h"

#include <chrono>
#include <stdexcept>

namespace qv::test {

LoopbackServer::LoopbackServer() {
    server_.set_keep_alive_timeout(1);
    // Returning Unhandled passes the request on to normal routing, so a path with no route still
    // adds a hit.
    server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
        hits_.fetch_add(1);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello quorvanta", "text/plain");
    });
    server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
        // The explicit length of 5 matters: built from the bare literal, the string would end at
        // the leading zero byte and be empty.
        res.set_content(std::string("\x00\x01\xff\x00z", 5), "application/octet-stream");
    });
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        res.set_content("status " + std::string(req.matches[1]), "text/plain");
    });
    server_.Get("/redirect",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
    server_.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("User-Agent"), "text/plain");
    });
    server_.Get(R"(/echo/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("echo " + std::string(req.matches[1]), "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(2000, 'x'), "application/octet-stream");
    });
    server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [](size_t offset, httplib::DataSink& sink) {
                                             // The offset is the number of bytes sent so far:
                                             // calls at 0, 500, 1000 and 1500 each write a piece,
                                             // and the call at 2000 ends the body.
                                             if (offset >= 2000) {
                                                 sink.done();
                                                 return true;
                                             }
                                             std::string piece(500, 'y');
                                             return sink.write(piece.data(), piece.size());
                                         });
    });
    server_.Get("/file", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("new content", "application/octet-stream");
    });
    server_.Get("/short", [](const httplib::Request&, httplib::Response& res) {
        // Announces 1000 bytes, sends 10 and then drops the connection.
        res.set_content_provider(1000, "application/octet-stream",
                                 [](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The second call arrives with offset 10, and returning false
                                     // makes httplib abandon the response.
                                     if (offset > 0) return false;
                                     return sink.write("0123456789", 10);
                                 });
    });
    server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
        // Counted before the wait, so a test can watch hanging() to learn that its request has
        // arrived.
        hanging_.fetch_add(1);
        std::unique_lock lock(mutex_);
        // The flag stays set after Release(), so a /hang request that comes later is answered at
        // once.
        released_.wait(lock, [this] { return isReleased_; });
        hanging_.fetch_sub(1);
        res.set_content("late", "text/plain");
    });

    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("loopback server cannot bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LoopbackServer::~LoopbackServer() {
    // Must come before the join: a handler still waiting here would keep the server's thread from
    // finishing.
    Release();
    server_.stop();
    thread_.join();
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::Release() {
    {
        // Setting the flag under the mutex keeps a handler from missing the wake-up between
        // testing the flag and going to sleep.
        std::lock_guard lock(mutex_);
        isReleased_ = true;
    }
    released_.notify_all();
}

}  // namespace qv::test

#if defined(__SANITIZE_THREAD__)
// The distribution's cpp-httplib library is not built with ThreadSanitizer, so the sanitizer cannot see the
// locking inside the server's thread pool and reports races there. Those are about the test server only;
// the client under test shares no memory with it.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libcpp-httplib.so\n";
}
#endif
