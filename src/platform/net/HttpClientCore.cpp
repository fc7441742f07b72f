/*
 * Drives curl's multi interface on one network thread and exchanges work with other threads
 * through lists under a mutex. Submit queues a request, Run picks it up, Start turns it into a
 * Transfer in active_, OnData receives the body, and CollectFinished passes the ended transfer to
 * Finish. A GET or POST result then travels through QueueCompletion to Pump, while a download is
 * renamed into place and reported by NotifyDownload on the network thread. Whoever wins TryClaim
 * writes the result. On shutdown BeginShutdown comes first, Run then aborts what is left, and
 * FinishShutdown follows once Run has returned.
 */
#include "platform/net/HttpClientCore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "platform/net/Network.h"

namespace qv {

namespace {

constexpr const char* kUserAgent = "Quorvanta/1.0";
constexpr const char* kBodyTooLarge = "body too large";
constexpr const char* kAborted = "aborted";
// Parallel connections per host; the rest wait in curl's queue (a phone should not open a hundred
// sockets to one file host).
constexpr long kMaxHostConnections = 8;

// Sets curl up globally before the first multi handle is made; call_once makes cores constructed
// at the same time on different threads wait for it.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Converts to curl's millisecond options: 2.5 becomes 2500, and zero or a negative value becomes
// 0. To curl, 0 means no limit for the total time-out but its built-in default for the connect
// time-out.
long Milliseconds(double seconds) {
    return seconds > 0 ? std::lround(seconds * 1000.0) : 0;
}

std::string SystemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Set by Run on its own thread, so OnNetworkThread can compare without a lock, and the network
// thread of a different core is not mistaken for this one.
thread_local const HttpClientCore* currentCore = nullptr;

}  // namespace

// What one request needs while curl works on it. curl keeps raw pointers to this object, its error
// buffer and its header list, so it lives at a fixed heap address and must outlive the easy
// handle. The destructor frees just the headers; the handle, the file and the temporary path are
// released by Finish, FinishDownload or Remove beforehand.
struct HttpClientCore::Transfer {
    ~Transfer() {
        if (headers != nullptr) curl_slist_free_all(headers);
    }
    std::shared_ptr<HttpRequest> request;
    curl_slist* headers = nullptr;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::vector<std::uint8_t> body;
    std::FILE* file = nullptr;
    std::string tempPath;
    std::size_t received = 0;
    std::size_t limit = 0;
    // This flag and writeError record why OnData refused data, because curl reports the same write
    // error for both.
    bool tooLarge = false;
    std::string writeError;

    // Called by curl on the network thread, from inside curl_multi_perform. Returning a number
    // other than the length offered makes curl end the transfer.
    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        size_t length = size * count;
        // The limit is inclusive: with a limit of 100 and 90 bytes received, 10 more are accepted
        // and 11 are refused before any of them is stored.
        if (self.limit != 0 && self.received + length > self.limit) {
            self.tooLarge = true;
            return 0;  // makes curl stop with a write error
        }
        if (self.file != nullptr) {
            if (std::fwrite(data, 1, length, self.file) != length) {
                self.writeError = SystemError("cannot write file");
                return 0;
            }
        } else {
            self.body.insert(self.body.end(), data, data + length);
        }
        self.received += length;
        return length;
    }
};

HttpClientCore::HttpClientCore() {
    InitCurlOnce();
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxHostConnections);
}

HttpClientCore::~HttpClientCore() {
    // Handles must leave the multi handle before it is cleaned up. After Run has ended, active_ is
    // empty and multi_ is null, so this matters for a core whose Run did not finish.
    for (auto& [easy, transfer] : active_) Remove(*transfer);
    active_.clear();
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
}

bool HttpClientCore::Submit(std::shared_ptr<HttpRequest> request) {
    {
        // The stop flag is tested under the same mutex that BeginShutdown sets it under. A request
        // is therefore either refused here or already in incoming_ when AbortAll empties that
        // list, so none is stranded.
        std::lock_guard lock(mutex_);
        if (stopping_.load(std::memory_order_relaxed)) return false;
        incoming_.push_back(std::move(request));
    }
    // Called after the lock is released, because Wake takes the same non-recursive mutex.
    Wake();
    return true;
}

void HttpClientCore::Wake() {
    // Run cleans up multi_ and nulls it under this mutex, so a late Wake, for instance from Abort,
    // finds either a live handle or null.
    std::lock_guard lock(mutex_);
    if (multi_ != nullptr) curl_multi_wakeup(multi_);
}

// Expects a request whose result is already complete. Without a callback nothing is owed and the
// request settles here; otherwise it stays unsettled until Pump has run the callback or a shutdown
// drops it.
void HttpClientCore::QueueCompletion(std::shared_ptr<HttpRequest> request, HttpCompletion callback) {
    if (!callback) {
        request->Settle();
        return;
    }
    std::lock_guard lock(mutex_);
    if (stopping_.load(std::memory_order_relaxed)) {
        // Never run after shutdown; destroyed later on the thread that shuts the client down.
        discarded_.push_back(std::move(callback));
        request->Settle();
        return;
    }
    completions_.push_back({std::move(request), std::move(callback)});
}

void HttpClientCore::Pump() {
    std::vector<Completion> batch;
    {
        std::lock_guard lock(mutex_);
        if (stopping_.load(std::memory_order_relaxed)) return;
        // Callbacks run from a private batch with the mutex free, so they may start or abort
        // requests. Completions queued meanwhile wait for the next Pump.
        batch.swap(completions_);
    }
    for (auto& completion : batch) {
        if (stopping()) break;  // a callback may shut the client down
        try {
            completion.callback(*completion.request);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[net] completion of %s threw: %s\n", completion.request->url.c_str(),
                         e.what());
        } catch (...) {
            std::fprintf(stderr, "[net] completion of %s threw\n", completion.request->url.c_str());
        }
        completion.request->Settle();
    }
    // Settling twice does no harm, so the loop covers the whole batch instead of tracking where
    // the break happened.
    for (auto& completion : batch) completion.request->Settle();  // those left by a shutdown are dropped
}

void HttpClientCore::BeginShutdown() {
    // Declared outside the locked block so that the callbacks, and whatever they captured, are
    // destroyed after the mutex is released.
    std::vector<Completion> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_.store(true, std::memory_order_release);
        dropped.swap(completions_);
    }
    for (auto& completion : dropped) completion.request->Settle();
    Wake();
}

void HttpClientCore::FinishShutdown() {
    // Locals are destroyed in reverse order, so the lock goes first and the callbacks are
    // destroyed with the mutex free.
    std::vector<HttpCompletion> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(discarded_);
}

bool HttpClientCore::OnNetworkThread() const {
    return currentCore == this;
}

void HttpClientCore::Run() {
    currentCore = this;
    std::vector<std::shared_ptr<HttpRequest>> fresh;
    while (!stopping()) {
        {
            std::lock_guard lock(mutex_);
            fresh.swap(incoming_);
        }
        // Runs without the mutex, since Start may fail a request and reach QueueCompletion or a
        // download callback that submits new work, both of which lock it.
        for (auto& request : fresh) Start(request);
        fresh.clear();
        // Comes before curl_multi_perform so that aborted transfers receive no further data in
        // this round.
        DropAborted();
        int running = 0;
        curl_multi_perform(multi_, &running);
        CollectFinished();
        if (stopping()) break;
        // Returns early on socket activity, on curl's own timers and on Wake().
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Has to precede the multi clean-up, as Remove still detaches easy handles from multi_.
    AbortAll();
    // Closes the cached connections now rather than when the last owner lets go of the client.
    std::lock_guard lock(mutex_);
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
}

// Builds the Transfer and hands it to curl. Each failure path releases what was acquired so far,
// then reports through FailEarly, so a download callback runs when the temporary file is already
// gone.
void HttpClientCore::Start(const std::shared_ptr<HttpRequest>& request) {
    if (request->claimed_.load(std::memory_order_acquire)) return;  // a GET aborted before it started
    if (request->abortRequested_.load(std::memory_order_acquire)) {
        FailEarly(request, kAborted);
        return;
    }
    // Checked here as well as at submission: the switch may have flipped while the request waited.
    if (Network::IsOffline()) {
        FailEarly(request, "offline");
        return;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->limit = request->options_.maxBodyBytes;

    if (request->isDownload_) {
        // The temporary file lives beside the destination so that the final rename stays on one file system.
        std::filesystem::path destination(request->destination_);
        std::filesystem::path folder = destination.parent_path();
        if (folder.empty()) folder = ".";
        // For "saves/a.bin" the pattern is "saves/.a.bin.XXXXXX"; mkstemp replaces the six X's in
        // place, which is why a writable, null-terminated copy is made.
        std::string pattern = (folder / ("." + destination.filename().string() + ".XXXXXX")).string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd = mkstemp(name.data());
        if (fd < 0) {
            FailEarly(request, SystemError("cannot create temporary file"));
            return;
        }
        transfer->tempPath = name.data();
        transfer->file = fdopen(fd, "wb");
        if (transfer->file == nullptr) {
            // Taken before close and unlink, either of which may overwrite errno. The descriptor
            // is closed by hand because no FILE took ownership of it.
            std::string error = SystemError("cannot open temporary file");
            close(fd);
            unlink(transfer->tempPath.c_str());
            FailEarly(request, error);
            return;
        }
    }

    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        Remove(*transfer);
        FailEarly(request, "cannot create transfer");
        return;
    }
    transfer->easy = easy;
    const HttpOptions& options = request->options_;
    curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
    if (request->isPost_) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // An explicit size keeps curl from measuring the body as a C string, so it may contain
        // zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request->postBody_.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->postBody_.data());  // the request keeps it alive
        transfer->headers = curl_slist_append(nullptr, ("Content-Type: " + request->contentType_).c_str());
        // No "Expect: 100-continue" round trip for small bodies.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // Restricts the first address to HTTP and HTTPS; redirects have a list of their own, set next,
    // so a server cannot redirect to another scheme such as file.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    // Keeps curl from using signals for time-outs, which do not mix with a multi-threaded program.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(options.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(options.connectTimeoutSeconds));
    if (options.maxBodyBytes != 0) {
        // Refuses early when the announced length is already too large; OnData catches the rest.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    }
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());

    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        // The handle never joined the multi handle, so it is cleaned up here and nulled to keep
        // Remove from detaching it.
        curl_easy_cleanup(easy);
        transfer->easy = nullptr;
        Remove(*transfer);
        FailEarly(request, "cannot start transfer");
        return;
    }
    // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to curl stay
    // valid. The easy handle is the key because curl's messages identify a transfer by it.
    active_.emplace(easy, std::move(transfer));
}

void HttpClientCore::DropAborted() {
    for (auto it = active_.begin(); it != active_.end();) {
        Transfer& transfer = *it->second;
        HttpRequest& request = *transfer.request;
        // Outside this thread only Abort() claims a GET, so a claimed GET in flight was aborted.
        bool getAborted = !request.isDownload_ && request.claimed_.load(std::memory_order_acquire);
        bool downloadAborted = request.isDownload_ && request.abortRequested_.load(std::memory_order_acquire);
        if (!getAborted && !downloadAborted) {
            ++it;
            continue;
        }
        // Ends the transfer and deletes the temporary file before the callback runs. An aborted
        // GET needs nothing more, since Abort has already completed it and queued its callback.
        Remove(transfer);
        if (downloadAborted && request.TryClaim()) {
            request.Complete(HttpOutcome::NetworkError, 0, kAborted, {});
            NotifyDownload(request, false, kAborted);
        }
        it = active_.erase(it);
    }
}

void HttpClientCore::CollectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Handle and result are copied out first, because the message does not survive the
        // handle's removal in Finish.
        CURL* easy = message->easy_handle;
        CURLcode code = message->data.result;
        auto it = active_.find(easy);
        if (it == active_.end()) continue;
        std::unique_ptr<Transfer> transfer = std::move(it->second);
        active_.erase(it);
        Finish(*transfer, code);
    }
}

void HttpClientCore::Finish(Transfer& transfer, int curlCode) {
    auto code = static_cast<CURLcode>(curlCode);
    long status = 0;
    // Status and error text are read before the clean-up below destroys the handle.
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    std::string curlError = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl_easy_strerror(code);
    curl_multi_remove_handle(multi_, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;

    HttpOutcome outcome = HttpOutcome::Success;
    std::string error;
    // The specific causes come before the general curl code: a body over the limit ends with a
    // curl write error, yet should be reported as too large.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        outcome = HttpOutcome::NetworkError;
        error = kBodyTooLarge;
    } else if (!transfer.writeError.empty()) {
        outcome = HttpOutcome::NetworkError;
        error = transfer.writeError;
    } else if (code != CURLE_OK) {
        outcome = HttpOutcome::NetworkError;
        error = curlError;
    } else if (status >= 400) {
        outcome = HttpOutcome::HttpError;
        error = "HTTP " + std::to_string(status);
    }

    if (transfer.request->isDownload_) {
        FinishDownload(transfer, outcome, status, std::move(error));
        return;
    }
    HttpRequest& request = *transfer.request;
    if (!request.TryClaim()) return;                                  // aborted while the answer came in
    if (outcome == HttpOutcome::NetworkError) transfer.body.clear();  // a cut-off body is no answer
    HttpCompletion callback = std::move(request.onComplete_);
    request.Complete(outcome, status, std::move(error), std::move(transfer.body));
    QueueCompletion(transfer.request, std::move(callback));
}

void HttpClientCore::FinishDownload(Transfer& transfer, HttpOutcome outcome, long status, std::string error) {
    HttpRequest& request = *transfer.request;
    bool ok = outcome == HttpOutcome::Success;
    // With redirects off, a 302 counts as success for a GET but fails a download with "HTTP 302".
    if (ok && (status < 200 || status >= 300)) {
        // Only a 2xx answer carries the file (a redirect that was not followed does not).
        ok = false;
        outcome = HttpOutcome::HttpError;
        error = "HTTP " + std::to_string(status);
    }
    if (ok) {
        // Data is forced to disk before the rename, so the destination name does not come to stand
        // for contents still unwritten. The file is closed even if flushing failed, and the
        // pointer is nulled because fclose ends the stream either way.
        bool flushed = std::fflush(transfer.file) == 0 && fsync(fileno(transfer.file)) == 0;
        bool closed = std::fclose(transfer.file) == 0;
        transfer.file = nullptr;
        if (!flushed || !closed) {
            ok = false;
            error = SystemError("cannot write file");
        } else if (std::rename(transfer.tempPath.c_str(), request.destination_.c_str()) != 0) {
            ok = false;
            error = SystemError("cannot move file into place");
        } else {
            transfer.tempPath.clear();  // now the destination; nothing to remove
        }
        if (!ok) outcome = HttpOutcome::NetworkError;
    }
    Remove(transfer);  // closes and deletes the temporary file unless it was renamed
    if (!request.TryClaim()) return;
    request.Complete(outcome, status, error, {});
    NotifyDownload(request, ok, error);
}

void HttpClientCore::FailEarly(const std::shared_ptr<HttpRequest>& request, const std::string& error) {
    // A GET that Abort has already claimed is skipped, so its result is not overwritten and its
    // callback is not queued twice.
    if (!request->TryClaim()) return;
    HttpCompletion callback = std::move(request->onComplete_);
    request->Complete(HttpOutcome::NetworkError, 0, error, {});
    if (request->isDownload_) {
        NotifyDownload(*request, false, error);
    } else {
        QueueCompletion(request, std::move(callback));
    }
}

void HttpClientCore::AbortAll() {
    std::vector<std::shared_ptr<HttpRequest>> left;
    for (auto& [easy, transfer] : active_) {
        Remove(*transfer);
        left.push_back(transfer->request);
    }
    active_.clear();
    {
        std::lock_guard lock(mutex_);
        for (auto& request : incoming_) left.push_back(std::move(request));
        incoming_.clear();
    }
    // Every request ends; no callback runs any more (QueueCompletion and NotifyDownload see stopping).
    for (auto& request : left) FailEarly(request, kAborted);
}

void HttpClientCore::NotifyDownload(HttpRequest& request, bool ok, const std::string& error) {
    // Moving the callback out means it runs at most once. Exceptions are caught because one
    // escaping the network thread would terminate the process.
    DownloadCompletion callback = std::move(request.onDownloaded_);
    if (callback && !stopping()) {
        try {
            callback(ok, error);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[net] download callback of %s threw: %s\n", request.url.c_str(), e.what());
        } catch (...) {
            std::fprintf(stderr, "[net] download callback of %s threw\n", request.url.c_str());
        }
    }
    request.Settle();
}

// Releases whatever the transfer still holds and resets each field, so a second call does nothing.
// It leaves active_ alone, which lets callers use it while iterating over that map.
void HttpClientCore::Remove(Transfer& transfer) {
    if (transfer.easy != nullptr) {
        curl_multi_remove_handle(multi_, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
    }
    if (transfer.file != nullptr) {
        std::fclose(transfer.file);
        transfer.file = nullptr;
    }
    if (!transfer.tempPath.empty()) {
        unlink(transfer.tempPath.c_str());
        transfer.tempPath.clear();
    }
}

}  // namespace qv
