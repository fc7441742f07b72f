#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpOptions.h"
#include "platform/net/HttpRequest.h"

namespace qv {

class HttpClientCore;

// HTTP GETs, POSTs and file downloads on one network thread (curl's multi interface).
//
// Threads: Get() and Download() may be called from any thread. GET callbacks are queued and run only by
// Pump(), which the app's main loop calls once per frame on the main thread. Download callbacks run on the
// network thread, as the platforms' download clients do; callers hand follow-up work to the main thread.
//
// Lifetime: Shutdown() (also run by the destructor) aborts everything in flight, joins the network thread
// and drops queued callbacks; after it returns no callback runs and new requests fail at once.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process-wide client the game uses. The app shuts it down when it quits.
    static HttpClient& Default();

    // Starts a GET and returns at once. Offline mode fails it at once (network error "offline").
    std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options = {},
                                     HttpCompletion onComplete = {});

    // Starts a POST of `body` with the given content type; otherwise as Get.
    std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body,
                                      const std::string& contentType, const HttpOptions& options = {},
                                      HttpCompletion onComplete = {});

    // Downloads url into destinationPath. The body goes to a temporary file beside the destination, which
    // replaces the destination only after a complete 2xx answer; on any failure the temporary file is
    // removed and an existing destination stays as it was. callback(ok, error) runs on the network thread.
    std::shared_ptr<HttpRequest> Download(const std::string& url, const std::string& destinationPath,
                                          DownloadCompletion callback, const HttpOptions& options = {});

    // Main thread, once per frame: runs the callbacks of the GETs that finished since the last call.
    void Pump();

    // Idempotent. Called from a download callback it only starts the shutdown; the destructor finishes it.
    void Shutdown();
    bool isShutDown() const;

    // True while a request made through this client (and still referenced) has not finished, or its callback
    // has not yet run. The headless runner uses it to keep game time from outrunning the network.
    bool HasRequestsInFlight();

private:
    std::shared_ptr<HttpRequest> Make(const std::string& url, const HttpOptions& options);
    // Sends a made GET or POST (or fails it at once when shut down or offline).
    std::shared_ptr<HttpRequest> Start(std::shared_ptr<HttpRequest> request, HttpCompletion onComplete);
    static void FailAtOnce(HttpRequest& request, const std::string& error);

    std::shared_ptr<HttpClientCore> core_;
    std::thread thread_;
    std::mutex shutdownMutex_;
    std::mutex issuedMutex_;
    std::vector<std::weak_ptr<HttpRequest>> issued_;
};

}  // namespace qv
