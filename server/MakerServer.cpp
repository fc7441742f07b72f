#include "server/MakerServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "server/AppIdentifier.h"
#include "server/DatabaseSource.h"
#include "server/EventBatch.h"
#include "server/FolderSource.h"
#include "server/ServerTimeFormat.h"

namespace quorvanta::server {

namespace {

using Clock = std::chrono::steady_clock;

// A batch of analytics events is at most this large.
constexpr std::size_t kMaxEventBatchBytes = std::size_t{512} * 1024;
// The longest request target answered; longer ones get 414.
constexpr std::size_t kMaxTargetBytes = std::size_t{8} * 1024;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decodes `text`; in a query, '+' stands for a blank. A '%' without two hex digits stays as it is.
std::string Decode(std::string_view text, bool query) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(query && c == '+' ? ' ' : c);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (auto hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
    std::size_t start = 0;
    while (start <= query.size()) {
        auto amp = query.find('&', start);
        auto part = query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        if (!part.empty()) {
            auto eq = part.find('=');
            pairs.emplace_back(Decode(part.substr(0, eq), true), eq == std::string_view::npos
                                                                     ? std::string()
                                                                     : Decode(part.substr(eq + 1), true));
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return pairs;
}

// One request from its request line to its logged answer.
struct Exchange {
    std::string method;
    std::string target;
    Clock::time_point start = Clock::now();
    std::string remote;
    bool arrived = false;   // the request line and headers are in
    bool answered = false;  // an answer is queued
    std::string body;
    // A request answered away from the event loop (a database request) or waiting on the install count's
    // commit: the connection is suspended until that is done.
    bool waiting = false;
    std::atomic<bool> ready{false};
    HttpAnswer later;
    // An install report waiting on its commit: the game, and the total the commit gave it (none when the
    // commit failed). The loop makes the answer from them once the connection is resumed.
    std::string countGame;
    std::optional<std::int64_t> count;
    int status = 0;
    std::size_t bytes = 0;
};

std::string RemoteOf(MHD_Connection* connection) {
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return "-";
    char text[INET6_ADDRSTRLEN] = "-";
    const sockaddr* a = info->client_addr;
    if (a->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
    else if (a->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
    return text;
}

}  // namespace

std::string HttpRequest::Header(const char* name) const {
    const char* value = connection ? MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name) : nullptr;
    return value ? value : "";
}

std::size_t HttpRequest::QueryCount(const std::string& key) const {
    return static_cast<std::size_t>(
        std::count_if(query.begin(), query.end(), [&](const auto& p) { return p.first == key; }));
}

std::string HttpRequest::Query(const std::string& key) const {
    for (const auto& [name, value] : query)
        if (name == key) return value;
    return "";
}

void HttpAnswer::Text(int code, const std::string& text) {
    status = code;
    contentType = "text/plain; charset=utf-8";
    body = text + "\n";
}

void HttpAnswer::Json(int code, const std::string& json) {
    status = code;
    contentType = "application/json";
    body = json;
}

// The library's callbacks, with access to the server.
struct MakerServer::Callbacks {
    static void* UriLog(void* cls, const char* uri, MHD_Connection* connection) {
        auto* ex = new Exchange;
        ex->target = uri ? uri : "";
        ex->remote = RemoteOf(connection);
        (void)cls;
        return ex;
    }

    static void Notify(void* cls, MHD_Connection* connection, void** socketContext,
                       MHD_ConnectionNotificationCode code) {
        auto* self = static_cast<MakerServer*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            *socketContext = self->watch_.Opened(info ? info->connect_fd : -1);
        } else {
            self->watch_.Closed(static_cast<ConnectionWatch::Connection*>(*socketContext));
            *socketContext = nullptr;
            // The loop that held it has room for another.
            const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_DAEMON);
            for (std::size_t i = 0; info && i < self->daemons_.size(); ++i)
                if (self->daemons_[i] == info->daemon) self->acceptor_->Closed(i);
        }
    }

    static ConnectionWatch::Connection* Watched(MHD_Connection* connection) {
        const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<ConnectionWatch::Connection*>(info->socket_context) : nullptr;
    }

    static void Completed(void* cls, MHD_Connection* connection, void** requestContext,
                          MHD_RequestTerminationCode) {
        auto* self = static_cast<MakerServer*>(cls);
        auto* ex = static_cast<Exchange*>(*requestContext);
        *requestContext = nullptr;
        if (!ex) return;
        if (ex->status != 0) {
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - ex->start).count();
            self->log_.Write(ex->remote, ex->method, ex->target, ex->status, ex->bytes, ms);
        }
        self->watch_.Answered(Watched(connection));
        // The next request on this connection has the keep-alive time to begin.
        MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT,
                                  static_cast<unsigned>(self->options_.keepAliveSeconds));
        if (ex->arrived && self->active_.fetch_sub(1) == 1 && self->stopRequested_.load()) {
            std::lock_guard lock(self->stateMutex_);
            self->stateChanged_.notify_all();
        }
        delete ex;
    }

    static MHD_Result Queue(MakerServer* self, MHD_Connection* connection, Exchange* ex, HttpAnswer& answer) {
        MHD_Response* response = nullptr;
        bool shared = false;
        if (answer.prepared) {
            response = static_cast<MHD_Response*>(answer.prepared.get());
            shared = true;
            ex->bytes = answer.preparedBytes;
        } else if (answer.fd >= 0) {
            response = MHD_create_response_from_fd_at_offset64(answer.length, answer.fd,
                                                               static_cast<std::uint64_t>(answer.offset));
            if (!response) ::close(answer.fd);
            answer.fd = -1;  // the response owns it now
            ex->bytes = answer.length;
        } else {
            response = MHD_create_response_from_buffer(answer.body.size(), answer.body.data(),
                                                       MHD_RESPMEM_MUST_COPY);
            ex->bytes = answer.body.size();
        }
        if (!response) return MHD_NO;
        if (!shared) {
            MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
            if (!answer.contentType.empty())
                MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
            for (const auto& [name, value] : answer.headers)
                MHD_add_response_header(response, name.c_str(), value.c_str());
        }
        ex->status = answer.status;
        ex->answered = true;
        self->watch_.Arrived(Watched(connection));
        auto result = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
        if (!shared) MHD_destroy_response(response);
        return result;
    }

    static MHD_Result Handle(void* cls, MHD_Connection* connection, const char* url, const char* method,
                             const char* version, const char* upload, std::size_t* uploadSize,
                             void** requestContext) {
        (void)url;
        (void)version;
        auto* self = static_cast<MakerServer*>(cls);
        auto* ex = static_cast<Exchange*>(*requestContext);
        if (!ex) return MHD_NO;
        if (ex->answered) {
            *uploadSize = 0;  // the rest of a refused body is dropped with the connection
            return MHD_YES;
        }
        if (!ex->arrived) {
            ex->arrived = true;
            ex->method = method;
            self->active_.fetch_add(1);
            if (self->draining_.load()) {
                // The server is stopping: a request on a kept-alive connection is not taken any more (its
                // answer may wait on the database, and the loops end once the last request before it is
                // answered). A proxy sends it on to another process; the connection closes with this answer.
                HttpAnswer answer;
                answer.Header("Retry-After", "1");
                answer.Text(503, "Service Unavailable");
                return Queue(self, connection, ex, answer);
            }
            // From here the client has the write time-out for the rest of its body and to take the answer.
            MHD_set_connection_option(connection, MHD_CONNECTION_OPTION_TIMEOUT,
                                      static_cast<unsigned>(self->options_.writeTimeoutSeconds));
            const char* length =
                MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
            if (length && std::strtoull(length, nullptr, 10) > self->options_.maxRequestBytes) {
                HttpAnswer answer;
                answer.Text(413, "Payload Too Large");
                return Queue(self, connection, ex, answer);
            }
            // Answered from the next call on: an answer queued in this first call closes the connection.
            return MHD_YES;
        }
        if (ex->waiting) {
            // Resumed: the answer made away from the loop, or the install count, is ready.
            if (!ex->ready.load(std::memory_order_acquire)) return MHD_YES;
            if (!ex->countGame.empty()) AnswerCount(*ex);
            return Queue(self, connection, ex, ex->later);
        }
        if (*uploadSize > 0) {
            if (ex->body.size() + *uploadSize > self->options_.maxRequestBytes) {
                *uploadSize = 0;
                HttpAnswer answer;
                answer.Text(413, "Payload Too Large");
                return Queue(self, connection, ex, answer);
            }
            ex->body.append(upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        return Dispatch(self, connection, ex);
    }

    // The endpoints whose answers wait on SQLite (a write with its sync, or a read beside the writers).
    static bool WaitsOnTheDatabase(const std::string& path) {
        return path == "/analytics/events" || path == "/gamedownload/counts.json" ||
               path.starts_with("/playgames/");
    }

    static void RouteSafely(MakerServer* self, const HttpRequest& req, HttpAnswer& answer) {
        try {
            self->Route(req, answer);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorvanta-server: %s failed: %s\n", req.path.c_str(), e.what());
            answer = HttpAnswer();
            answer.Text(500, "Internal Server Error");
        }
    }

    // An install report's answer, made on its loop once its group is committed.
    static void AnswerCount(Exchange& ex) {
        ex.later.Header("Cache-Control", "no-store");
        if (ex.count)
            ex.later.Json(200, nlohmann::json{{"gamesid", ex.countGame}, {"count", *ex.count}}.dump());
        else
            ex.later.Text(503, "count not stored");
    }

    // Must be called from the request's own callback, before the answer is handed to another thread.
    static void Suspend(MakerServer* self, MHD_Connection* connection, Exchange* ex) {
        ex->waiting = true;
        self->watch_.Arrived(Watched(connection));
        MHD_suspend_connection(connection);
    }

    static void Resume(MHD_Connection* connection, Exchange* ex) {
        ex->ready.store(true, std::memory_order_release);
        MHD_resume_connection(connection);
    }

    static MHD_Result Dispatch(MakerServer* self, MHD_Connection* connection, Exchange* ex) {
        HttpAnswer answer;
        HttpRequest req;
        req.connection = connection;
        req.method = ex->method;
        req.target = ex->target;
        if (req.target.size() > kMaxTargetBytes) {
            answer.Text(414, "URI Too Long");
            return Queue(self, connection, ex, answer);
        }
        auto q = req.target.find('?');
        req.path = Decode(std::string_view(req.target).substr(0, q), false);
        if (q != std::string::npos) req.query = ParseQuery(std::string_view(req.target).substr(q + 1));
        req.body = std::move(ex->body);
        if (WaitsOnTheDatabase(req.path)) {
            // Answered on the work queue; the loop goes on serving its other connections meanwhile.
            Suspend(self, connection, ex);
            req.connection = nullptr;  // the connection is not to be touched from another thread
            self->work_.Post([self, connection, ex, req = std::move(req)] {
                RouteSafely(self, req, ex->later);
                Resume(connection, ex);
            });
            return MHD_YES;
        }
        RouteSafely(self, req, answer);
        if (!answer.countGame.empty()) {
            // Suspended until the group holding this report is committed; only then is it answered. The
            // committing thread only hands the count back: the loop makes the answer.
            Suspend(self, connection, ex);
            ex->countGame = answer.countGame;
            self->counts_.Submit(answer.countGame, [ex, connection](std::optional<std::int64_t> count) {
                ex->count = count;
                Resume(connection, ex);
            });
            return MHD_YES;
        }
        return Queue(self, connection, ex, answer);
    }
};

namespace {

// One ready answer per document version, shared by every request for it.
std::shared_ptr<void> PrepareAnswer(const std::string& body) {
    auto* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return nullptr;
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/json");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-cache");
    return {response, [](void* r) { MHD_destroy_response(static_cast<MHD_Response*>(r)); }};
}

std::unique_ptr<DocumentSource> SourceOf(const ServerOptions& options, storage::ServedContent* content,
                                         PrepareDocument prepare) {
    if (content) return std::make_unique<DatabaseSource>(*content, std::move(prepare));
    return std::make_unique<FolderSource>(options.configDir, options.filesDir, std::move(prepare));
}

}  // namespace

MakerServer::MakerServer(const ServerOptions& options, storage::InstallCounts& store, AccessLog& log,
                         storage::ServedContent* content)
    : options_(options),
      store_(store),
      log_(log),
      source_(SourceOf(options, content, PrepareAnswer)),
      watch_(options.requestTimeoutSeconds, options.keepAliveSeconds),
      counts_(store),
      work_(8) {}

MakerServer::~MakerServer() {
    if (acceptor_) acceptor_->Stop();
    for (auto* daemon : daemons_) MHD_stop_daemon(daemon);
    watch_.Stop();
    if (listenFd_ >= 0) ::close(listenFd_);
}

namespace {

// A listening socket on `address`, or -1.
int Listen(const addrinfo& address) {
    int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) return -1;
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // A burst of players connecting at once is queued rather than refused.
    if (::bind(fd, address.ai_addr, address.ai_addrlen) != 0 || ::listen(fd, 1024) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int PortOf(int fd) {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return -1;
    return local.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&local)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&local)->sin_port);
}

}  // namespace

int MakerServer::Bind() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    addrinfo* found = nullptr;
    if (getaddrinfo(options_.bind.c_str(), std::to_string(options_.port).c_str(), &hints, &found) != 0)
        return -1;
    for (auto* a = found; a && listenFd_ < 0; a = a->ai_next) listenFd_ = Listen(*a);
    freeaddrinfo(found);
    return listenFd_ >= 0 ? PortOf(listenFd_) : -1;
}

unsigned MakerServer::DefaultLoops() {
    cpu_set_t set;
    CPU_ZERO(&set);
    unsigned cores = sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set))
                                                                 : std::thread::hardware_concurrency();
    return std::clamp(2 * cores, 2u, 16u);
}

bool MakerServer::Run() {
    if (listenFd_ < 0) return false;
    unsigned loops = options_.threads > 0 ? static_cast<unsigned>(options_.threads) : DefaultLoops();
    // The loops take no connections themselves: the acceptor hands each new one to a loop.
    for (unsigned i = 0; i < loops; ++i) {
        auto* daemon =
            MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_NO_LISTEN_SOCKET | MHD_USE_ITC |
                                 MHD_ALLOW_SUSPEND_RESUME | MHD_USE_TURBO,
                             0, nullptr, nullptr, &Callbacks::Handle, this, MHD_OPTION_CONNECTION_TIMEOUT,
                             static_cast<unsigned>(options_.readTimeoutSeconds),
                             MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<std::size_t>(32 * 1024),
                             MHD_OPTION_CONNECTION_LIMIT, 16384u, MHD_OPTION_URI_LOG_CALLBACK,
                             &Callbacks::UriLog, this, MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::Completed,
                             this, MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::Notify, this, MHD_OPTION_END);
        if (daemon) daemons_.push_back(daemon);
    }
    if (daemons_.empty()) return false;
    watch_.Start();
    acceptor_ = std::make_unique<Acceptor>(
        listenFd_, daemons_.size(),
        [this](std::size_t loop, int fd, const sockaddr* address, socklen_t length) {
            return MHD_add_connection(daemons_[loop], fd, address, length) == MHD_YES;
        });
    acceptor_->Start();

    std::unique_lock lock(stateMutex_);
    stateChanged_.wait(lock, [this] { return stopRequested_.load(); });
    // Stop accepting, let the requests that have arrived be answered (their counts committed), then close
    // the idle connections. A request that arrives on a kept-alive connection from here on is refused
    // (draining_ is set before active_ is read, and a request counts itself in active_ before it reads
    // draining_): none can be suspended when the loops stop, which the library does not allow.
    draining_ = true;
    acceptor_->Stop();
    auto bound =
        std::chrono::seconds(options_.writeTimeoutSeconds + InstallCountStore::kBusyTimeoutMs / 1000);
    stateChanged_.wait_for(lock, bound, [this] { return active_.load() == 0; });
    lock.unlock();
    for (auto* daemon : daemons_) MHD_stop_daemon(daemon);
    daemons_.clear();
    acceptor_.reset();
    watch_.Stop();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    return true;
}

void MakerServer::Stop() {
    std::lock_guard lock(stateMutex_);
    stopRequested_ = true;
    stateChanged_.notify_all();
}

void MakerServer::Route(const HttpRequest& req, HttpAnswer& res) {
    const std::string& path = req.path;
    const bool get = req.method == "GET" || req.method == "HEAD";
    if (req.method == "POST" && path == "/analytics/events") {
        if (!events_) return res.Text(404, "no event store");
        if (req.body.size() > kMaxEventBatchBytes) return res.Text(413, "batch too large");
        std::string error;
        auto batch = EventBatch::Parse(req.body, error);
        if (!batch) return res.Text(400, error);
        try {
            auto stored = events_->Store(batch->install, batch->events);
            res.Json(200,
                     nlohmann::json{{"stored", stored.stored}, {"duplicates", stored.duplicates}}.dump());
        } catch (const std::exception&) {
            res.Text(500, "events not stored");
        }
        return;
    }
    if (PlayGamesRoute(req, res)) return;
    if (!get) return res.Text(404, "Not Found");

    if (path == "/health") {
        res.Header("Cache-Control", "no-store");
        return res.Json(200, R"({"status":"ok"})");
    }
    if (path == "/time.php") {
        res.Header("Cache-Control", "no-store");
        res.contentType = "text/plain; charset=utf-8";
        res.body = ServerTimeFormat::Now();
        return;
    }
    if (path == "/gamedownload/installcount.php") {
        res.Header("Cache-Control", "no-store");
        if (req.method != "GET") {
            res.Header("Allow", "GET");
            return res.Text(405, "Method Not Allowed");  // a HEAD must not count an install
        }
        if (req.QueryCount("gamesid") != 1) return res.Text(400, "gamesid missing or repeated");
        const std::string id = req.Query("gamesid");
        if (!AppIdentifier::IsValid(id)) return res.Text(400, "gamesid is not an application identifier");
        // Answered once the group holding it is committed: an answered count is never lost.
        res.countGame = id;
        return;
    }
    if (path == "/gamedownload/counts.json") {
        res.Header("Cache-Control", "no-store");
        try {
            nlohmann::json counts = nlohmann::json::object();
            for (const auto& [id, count] : store_.Counts()) counts[id] = count;
            res.Json(200, counts.dump());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorvanta-server: reading counts failed: %s\n", e.what());
            res.Text(503, "counts unavailable");
        }
        return;
    }
    static constexpr std::string_view kConfig = "/config/", kFiles = "/files/";
    if (path.starts_with(kConfig) && path.find('/', kConfig.size()) == std::string::npos) {
        const std::string name = path.substr(kConfig.size());
        static constexpr std::string_view kExtension = ".json";
        if (name.size() <= kExtension.size() || !name.ends_with(kExtension))
            return res.Text(404, "Not Found");
        if (!AppIdentifier::IsValid(std::string_view(name).substr(0, name.size() - kExtension.size())))
            return res.Text(400, "not an application identifier");
        auto document = source_->FindDocument(name);
        switch (document->status) {
            case BaseDocument::Status::Ok:
                res.prepared = document->prepared;
                res.preparedBytes = document->body.size();
                if (!res.prepared) {  // no ready answer could be made: the copy goes out
                    res.Header("Cache-Control", "no-cache");
                    res.Json(200, document->body);
                }
                return;
            case BaseDocument::Status::Refused:
                return res.Text(403, "Forbidden");
            case BaseDocument::Status::NotFound:
                return res.Text(404, "Not Found");
            case BaseDocument::Status::Broken:
                return res.Text(500, "base document unreadable");
        }
    }
    if (path.starts_with(kFiles)) return ServeFile(req, path.substr(kFiles.size()), res);
    res.Text(404, "Not Found");
}

}  // namespace quorvanta::server
