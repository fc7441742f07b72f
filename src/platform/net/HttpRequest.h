#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpOptions.h"

namespace qv {

class HttpClientCore;
class HttpRequest;

// How a finished request ended. Callers tell these apart: a network error means there was no usable
// answer at all (name look-up, connect, time-out, abort, offline); an HTTP error is a real answer with a
// status of 400 or more whose body is kept.
enum class HttpOutcome { Pending, Success, HttpError, NetworkError };

// Runs on the main thread, from HttpClient::Pump().
using HttpCompletion = std::function<void(HttpRequest&)>;
// Runs on the network thread; hand follow-up work to the main thread yourself.
using DownloadCompletion = std::function<void(bool ok, std::string error)>;

// One GET, POST or download in flight. Made by HttpClient and shared with its network thread, so it can be
// polled (isDone) from the main thread each frame and awaited like any object with isDone().
// The result accessors are meaningful once isDone() is true; before that they read as empty.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    // The address as requested (before redirects).
    const std::string url;

    // Thread-safe; true once the result below is final.
    bool isDone() const { return done_.load(std::memory_order_acquire); }

    // Stops the request. A GET completes at once as a network error "aborted" (its callback still comes
    // through Pump); a download is stopped by the network thread, which removes its temporary file and
    // reports "aborted" to its callback. No effect on a request that is already done. Thread-safe.
    void Abort();

    HttpOutcome outcome() const;
    bool isNetworkError() const { return outcome() == HttpOutcome::NetworkError; }
    bool isHttpError() const { return outcome() == HttpOutcome::HttpError; }
    bool isSuccess() const { return outcome() == HttpOutcome::Success; }
    // Final HTTP status after redirects; 0 when no answer arrived.
    long responseCode() const;
    // Empty on success; curl's description for network errors, "HTTP <status>" for HTTP errors.
    const std::string& error() const;
    // Body of the answer (also of an HTTP error answer). Downloads keep their body in the file.
    std::string text() const;
    const std::vector<std::uint8_t>& bytes() const;

    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

private:
    friend class HttpClientCore;
    friend class HttpClient;

    HttpRequest(std::string url, HttpOptions options, std::weak_ptr<HttpClientCore> core);

    // Exactly one party (network thread or an aborting caller) wins the right to write the result.
    bool TryClaim();
    // Called by the claimant only.
    void Complete(HttpOutcome outcome, long responseCode, std::string error, std::vector<std::uint8_t> body);

    const HttpOptions options_;
    const std::weak_ptr<HttpClientCore> core_;

    // Set by whoever creates the request, before it is shared with the network thread.
    bool isDownload_ = false;
    std::string destination_;
    bool isPost_ = false;
    std::string postBody_;
    std::string contentType_;
    HttpCompletion onComplete_;        // moved out by the claimant
    DownloadCompletion onDownloaded_;  // used on the network thread only

    std::atomic<bool> claimed_{false};
    std::atomic<bool> abortRequested_{false};
    std::atomic<bool> done_{false};
    // True from the start of a request with a callback until that callback has run or been dropped: a
    // finished request whose callback is still on its way counts as in flight.
    std::atomic<bool> deliveryOwed_{false};
    void Settle() { deliveryOwed_.store(false, std::memory_order_release); }
    bool settled() const { return isDone() && !deliveryOwed_.load(std::memory_order_acquire); }

    // Written by the claimant before done_ is published.
    HttpOutcome outcome_ = HttpOutcome::Pending;
    long responseCode_ = 0;
    std::string error_;
    std::vector<std::uint8_t> body_;
};

}  // namespace qv
