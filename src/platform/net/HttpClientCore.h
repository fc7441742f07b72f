#pragma once

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/HttpRequest.h"

namespace qv {

// The state HttpClient shares with its network thread and its requests. Requests hold it weakly so that
// an Abort() after the client is gone does nothing. Internal to the networking layer.
class HttpClientCore {
public:
    HttpClientCore();
    ~HttpClientCore();
    HttpClientCore(const HttpClientCore&) = delete;
    HttpClientCore& operator=(const HttpClientCore&) = delete;

    // Any thread. False once the client is shutting down.
    bool Submit(std::shared_ptr<HttpRequest> request);
    // Any thread: interrupts the network thread's wait.
    void Wake();
    // Any thread: hands a finished GET's callback to the main thread. Dropped once shutting down.
    void QueueCompletion(std::shared_ptr<HttpRequest> request, HttpCompletion callback);

    // Main thread: runs the queued callbacks.
    void Pump();
    // Stops accepting work and drops queued callbacks; the network thread then aborts what is in flight.
    void BeginShutdown();
    // After the network thread has ended: destroys callbacks it set aside, on the caller's thread.
    void FinishShutdown();
    bool stopping() const { return stopping_.load(std::memory_order_acquire); }
    // True on this core's network thread (inside a download callback, for instance).
    bool OnNetworkThread() const;

    // The network thread's body.
    void Run();

private:
    struct Transfer;
    struct Completion {
        std::shared_ptr<HttpRequest> request;
        HttpCompletion callback;
    };

    void Start(const std::shared_ptr<HttpRequest>& request);
    void DropAborted();
    void CollectFinished();
    void Finish(Transfer& transfer, int curlCode);
    void FinishDownload(Transfer& transfer, HttpOutcome outcome, long status, std::string error);
    // Fails a request that never reached curl (offline, temporary file, shutdown).
    void FailEarly(const std::shared_ptr<HttpRequest>& request, const std::string& error);
    void AbortAll();
    void NotifyDownload(HttpRequest& request, bool ok, const std::string& error);
    void Remove(Transfer& transfer);

    CURLM* multi_ = nullptr;
    std::atomic<bool> stopping_{false};

    std::mutex mutex_;  // guards the three lists below
    std::vector<std::shared_ptr<HttpRequest>> incoming_;
    std::vector<Completion> completions_;
    std::vector<HttpCompletion> discarded_;

    // Network thread only.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_;
};

}  // namespace qv
