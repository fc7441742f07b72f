#include "server/MakerServer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "server/AppIdentifier.h"
#include "server/ContentTypes.h"
#include "server/EventBatch.h"
#include "server/ServerTimeFormat.h"

namespace quorvanta::server {

namespace {

using Clock = std::chrono::steady_clock;

// Each request is handled start to end on one worker thread, so the start time can live there.
thread_local std::optional<Clock::time_point> requestStart;

// A batch of analytics events is at most this large.
constexpr std::size_t kMaxEventBatchBytes = 512 * 1024;

void SetText(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text + "\n", "text/plain; charset=utf-8");
}

void SetJson(httplib::Response& res, const nlohmann::json& value) {
    res.set_content(value.dump(), "application/json");
}

const char* StatusText(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 416:
            return "Range Not Satisfiable";
        case 503:
            return "Service Unavailable";
        default:
            return status >= 500 ? "Internal Server Error" : "Error";
    }
}

// Closes the file once the last piece of the answer has been sent.
struct OpenFile {
    int fd = -1;
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
};

// httplib would answer a range beyond the end with a broken length, so such requests are refused here.
// Many small ranges in one request are refused too: they would multiply the work of one request.
bool RangesSatisfiable(const httplib::Ranges& ranges, std::size_t size) {
    if (ranges.size() > 8) return false;
    auto n = static_cast<long long>(size);
    for (const auto& [first, last] : ranges) {
        if (first == -1) {
            if (last <= 0) return false;  // suffix of zero bytes
        } else if (first >= n || (last != -1 && last < first)) {
            return false;
        }
    }
    return true;
}

// Rewrites satisfiable ranges into absolute ones that end inside the file ("bytes=0-99999" of a 9601-byte
// file is 0-9600, "bytes=-20000" is 0-9600): httplib sends the requested ends unclamped in Content-Range.
void ClampRanges(httplib::Ranges& ranges, std::size_t size) {
    auto last = static_cast<long long>(size) - 1;
    for (auto& [first, end] : ranges) {
        if (first == -1) {
            first = std::max(0LL, static_cast<long long>(size) - static_cast<long long>(end));
            end = last;
        } else if (end == -1 || end > last) {
            end = last;
        }
    }
}

// How often `key` appears in the query of a request target, its name decoded as httplib decodes it.
std::size_t QueryKeyCount(const std::string& target, const std::string& key) {
    auto q = target.find('?');
    if (q == std::string::npos) return 0;
    std::string query = target.substr(q + 1);
    if (auto hash = query.find('#'); hash != std::string::npos) query.resize(hash);
    std::size_t count = 0, start = 0;
    while (start <= query.size()) {
        auto amp = query.find('&', start);
        std::string part = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        std::string name = httplib::detail::decode_url(part.substr(0, part.find('=')), true);
        if (!part.empty() && name == key) ++count;
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return count;
}

// Writes a complete small answer (status, headers, body) straight to the socket and marks the connection
// to close; used where httplib would not write it.
void WriteWholeAnswer(int fd, const httplib::Response& res) {
    if (fd < 0) return;
    // Inside a handler the status is still unset (-1) when the handler means 200.
    int status = res.status <= 0 ? 200 : res.status;
    std::string text = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") + "\r\n";
    for (const auto& [name, value] : res.headers)
        if (name != "Connection" && name != "Content-Length") text += name + ": " + value + "\r\n";
    text += "Content-Length: " + std::to_string(res.body.size()) + "\r\nConnection: close\r\n\r\n" + res.body;
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        auto n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

MakerServer::MakerServer(const ServerOptions& options, storage::InstallCounts& store, AccessLog& log)
    : options_(options),
      store_(store),
      log_(log),
      config_(options.configDir),
      files_(options.filesDir),
      watch_(options.requestTimeoutSeconds, options.keepAliveSeconds) {
    int threads = options_.threads;
    if (threads <= 0) threads = std::max(32, 2 * static_cast<int>(std::thread::hardware_concurrency()));
    // httplib keeps a worker per open connection, so the pool is sized for many keep-alive clients.
    http_.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // Answers are written in pieces (headers, then body); without this, Nagle's algorithm holds the body back
    // for the client's delayed acknowledgement (about 40 ms per request on keep-alive connections).
    http_.set_tcp_nodelay(true);
    http_.set_read_timeout(options_.readTimeoutSeconds, 0);
    http_.set_write_timeout(options_.writeTimeoutSeconds, 0);
    http_.set_keep_alive_timeout(options_.keepAliveSeconds);
    http_.set_keep_alive_max_count(1000);
    http_.set_payload_max_length(options_.maxRequestBytes);
    http_.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
    Routes();
}

void MakerServer::Http::WidenBacklog(int backlog) {
    // httplib listens with a backlog of 5, so a burst of players connecting at once would see dropped
    // connection attempts and seconds of retry delay. Listening again on the bound socket raises it.
    socket_t sock = svr_sock_;
    if (sock != INVALID_SOCKET) ::listen(sock, backlog);
}

int MakerServer::Bind() {
    int port = -1;
    if (options_.port == 0) {
        port = http_.bind_to_any_port(options_.bind);
    } else if (http_.bind_to_port(options_.bind, options_.port)) {
        port = options_.port;
    }
    if (port > 0) {
        http_.WidenBacklog(1024);
        watch_.Start(port);
    }
    return port;
}

MakerServer::~MakerServer() {
    watch_.Stop();
}

bool MakerServer::Run() {
    return http_.listen_after_bind();
}

void MakerServer::Stop() {
    http_.stop();
    watch_.Stop();
}

void MakerServer::ServeFile(const httplib::Request& req, const SafeFileResolver& resolver,
                            const std::string& relative, httplib::Response& res) const {
    auto found = resolver.Resolve(relative);
    if (found.status == SafeFileResolver::Status::Refused) return SetText(res, 403, "Forbidden");
    if (found.status == SafeFileResolver::Status::NotFound) return SetText(res, 404, "Not Found");

    auto file = std::make_shared<OpenFile>();
    file->fd = ::open(found.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat info {};
    if (file->fd < 0 || ::fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return SetText(res, 404, "Not Found");
    }
    auto size = static_cast<std::size_t>(info.st_size);
    res.set_header("Accept-Ranges", "bytes");
    if (!req.ranges.empty() && !RangesSatisfiable(req.ranges, size)) {
        // No body: httplib would cut the requested range out of it.
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    // The request object belongs to httplib and is not const itself; the handler only sees it as const.
    ClampRanges(const_cast<httplib::Request&>(req).ranges, size);
    res.set_header("Cache-Control", "public, max-age=300");
    if (size == 0) {
        res.set_content("", ContentTypes::ForPath(found.path.string()));
        return;
    }
    // Read on demand: httplib cuts the requested byte range out of this provider (206 with Content-Range).
    res.set_content_provider(size, ContentTypes::ForPath(found.path.string()),
                             [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 char buffer[64 * 1024];
                                 auto want = std::min(length, sizeof buffer);
                                 auto got = ::pread(file->fd, buffer, want, static_cast<off_t>(offset));
                                 if (got <= 0) return false;  // file shrank or failed: abort the answer
                                 return sink.write(buffer, static_cast<std::size_t>(got));
                             });
}

void MakerServer::Routes() {
    http_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        requestStart = Clock::now();
        watch_.RequestArrived(req);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http_.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        watch_.Answered(req);
        double ms = 0;
        if (requestStart) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - *requestStart).count();
            requestStart.reset();
        }
        std::size_t bytes = res.body.size();
        if (bytes == 0 && res.has_header("Content-Length")) {
            bytes = static_cast<std::size_t>(std::stoull(res.get_header_value("Content-Length")));
        }
        log_.Write(req.remote_addr, req.method, req.target.empty() ? req.path : req.target, res.status, bytes,
                   ms);
    });
    http_.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        SetText(res, 500, "Internal Server Error");
    });
    http_.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty() || res.content_length_ > 0 || res.status == 416)
                return httplib::Server::HandlerResponse::Unhandled;
            SetText(res, res.status, StatusText(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));

    http_.Post("/analytics/events", [this](const httplib::Request& req, httplib::Response& res) {
        if (!events_) return SetText(res, 404, "no event store");
        if (req.body.size() > kMaxEventBatchBytes) return SetText(res, 413, "batch too large");
        std::string error;
        auto batch = EventBatch::Parse(req.body, error);
        if (!batch) return SetText(res, 400, error);
        try {
            auto stored = events_->Store(batch->install, batch->events);
            nlohmann::json answer{{"stored", stored.stored}, {"duplicates", stored.duplicates}};
            res.set_content(answer.dump(), "application/json");
        } catch (const std::exception&) {
            SetText(res, 500, "events not stored");
        }
    });
    PlayGamesRoutes();
    http_.Get("/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        SetJson(res, {{"status", "ok"}});
    });

    http_.Get("/time.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_content(ServerTimeFormat::Now(), "text/plain; charset=utf-8");
    });

    http_.Get("/gamedownload/installcount.php", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        if (req.method != "GET") {
            res.set_header("Allow", "GET");
            return SetText(res, 405, "Method Not Allowed");  // a HEAD must not count an install
        }
        // Counted in the request line itself: httplib folds a repeated identical pair into one.
        if (req.get_param_value_count("gamesid") != 1 || QueryKeyCount(req.target, "gamesid") != 1)
            return SetText(res, 400, "gamesid missing or repeated");
        const std::string id = req.get_param_value("gamesid");
        if (!AppIdentifier::IsValid(id)) return SetText(res, 400, "gamesid is not an application identifier");
        // httplib writes nothing to a client that has closed its sending side, yet the install would
        // count, and the client's retry count again. Such a client gets its answer written here.
        int fd = watch_.SocketOf(req);
        bool halfClosed = ConnectionWatch::PeerFinishedSending(fd);
        try {
            // Committed before the answer goes out: an answered count is never lost.
            auto count = store_.Increment(id);
            SetJson(res, {{"gamesid", id}, {"count", count}});
            if (halfClosed) WriteWholeAnswer(fd, res);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorvanta-server: install count failed: %s\n", e.what());
            SetText(res, 503, "count not stored");
        }
    });

    http_.Get("/gamedownload/counts.json", [this](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        try {
            nlohmann::json counts = nlohmann::json::object();
            for (const auto& [id, count] : store_.Counts()) counts[id] = count;
            SetJson(res, counts);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorvanta-server: reading counts failed: %s\n", e.what());
            SetText(res, 503, "counts unavailable");
        }
    });

    http_.Get(R"(/config/([^/]*))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        static constexpr std::string_view kExtension = ".json";
        if (name.size() <= kExtension.size() || !name.ends_with(kExtension))
            return SetText(res, 404, "Not Found");
        if (!AppIdentifier::IsValid(std::string_view(name).substr(0, name.size() - kExtension.size()))) {
            return SetText(res, 400, "not an application identifier");
        }
        auto found = config_.Resolve(name);
        if (found.status == SafeFileResolver::Status::Refused) return SetText(res, 403, "Forbidden");
        if (found.status == SafeFileResolver::Status::NotFound) return SetText(res, 404, "Not Found");
        std::ifstream in(found.path, std::ios::binary);
        std::stringstream body;
        body << in.rdbuf();
        std::string text = body.str();
        // A broken document on disk is a server fault; answering it as a success would hand the game a
        // document it cannot read.
        auto parsed = nlohmann::json::parse(text, nullptr, false);
        if (!in || parsed.is_discarded() || !parsed.is_object()) {
            std::fprintf(stderr, "quorvanta-server: %s is not a JSON object\n", found.path.c_str());
            return SetText(res, 500, "base document unreadable");
        }
        res.set_header("Cache-Control", "no-cache");
        res.set_content(text, "application/json");
    });

    http_.Get(R"(/files/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        ServeFile(req, files_, req.matches[1], res);
    });
}

}  // namespace quorvanta::server
