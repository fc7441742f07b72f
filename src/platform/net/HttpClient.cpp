/*
 * Creates HTTP requests on the calling thread and hands them to a shared core whose loop runs on a
 * thread owned by the client. Get and Post pass through Make and Start, while Download submits to
 * the core itself. A request that cannot be submitted is failed here, so callers get a request
 * object back either way.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/HttpClientCore.h"
#include "platform/net/Network.h"

namespace qv {

namespace {
constexpr const char* kShutDown = "client shut down";
}

HttpClient::HttpClient() : core_(std::make_shared<HttpClientCore>()) {
    // The thread holds only a raw pointer, so it must be joined before core_ is released; the
    // destructor does this through Shutdown.
    thread_ = std::thread([core = core_.get()] { core->Run(); });
}

HttpClient::~HttpClient() {
    Shutdown();
}

HttpClient& HttpClient::Default() {
    static HttpClient instance;
    return instance;
}

std::shared_ptr<HttpRequest> HttpClient::Make(const std::string& url, const HttpOptions& options) {
    auto request = std::shared_ptr<HttpRequest>(new HttpRequest(url, options, core_));
    std::lock_guard<std::mutex> lock(issuedMutex_);
    // The list holds weak pointers and keeps no request alive. Dropping dead and settled entries
    // on each new request keeps old ones from piling up.
    std::erase_if(issued_, [](const std::weak_ptr<HttpRequest>& w) {
        auto r = w.lock();
        return !r || r->settled();
    });
    issued_.push_back(request);
    return request;
}

bool HttpClient::HasRequestsInFlight() {
    std::lock_guard<std::mutex> lock(issuedMutex_);
    std::erase_if(issued_, [](const std::weak_ptr<HttpRequest>& w) {
        auto r = w.lock();
        return !r || r->isDone();
    });
    return !issued_.empty();
}

void HttpClient::FailAtOnce(HttpRequest& request, const std::string& error) {
    // Completes the request only if it can still be claimed, so an outcome claimed elsewhere is
    // not overwritten.
    if (request.TryClaim()) request.Complete(HttpOutcome::NetworkError, 0, error, {});
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, const HttpOptions& options,
                                             HttpCompletion onComplete) {
    return Start(Make(url, options), std::move(onComplete));
}

std::shared_ptr<HttpRequest> HttpClient::Post(const std::string& url, std::string body,
                                              const std::string& contentType, const HttpOptions& options,
                                              HttpCompletion onComplete) {
    auto request = Make(url, options);
    request->isPost_ = true;
    request->postBody_ = std::move(body);
    request->contentType_ = contentType;
    return Start(std::move(request), std::move(onComplete));
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::shared_ptr<HttpRequest> request,
                                               HttpCompletion onComplete) {
    if (core_->stopping()) {
        FailAtOnce(*request, kShutDown);  // no callback after shutdown
        return request;
    }
    request->deliveryOwed_ = static_cast<bool>(onComplete);
    // The request is failed before returning, but its callback is handed to the core's queue
    // instead of being called here.
    if (Network::IsOffline()) {
        FailAtOnce(*request, "offline");
        core_->QueueCompletion(request, std::move(onComplete));
        return request;
    }
    request->onComplete_ = std::move(onComplete);
    // Submit can still refuse if shutdown begins after the check above; the callback is then
    // dropped, as it is there.
    if (!core_->Submit(request)) {
        request->onComplete_ = nullptr;
        request->Settle();
        FailAtOnce(*request, kShutDown);
    }
    return request;
}

std::shared_ptr<HttpRequest> HttpClient::Download(const std::string& url, const std::string& destinationPath,
                                                  DownloadCompletion callback, const HttpOptions& options) {
    auto request = Make(url, options);
    request->isDownload_ = true;
    request->destination_ = destinationPath;
    request->onDownloaded_ = std::move(callback);
    // Tests the stored callback, because the parameter has just been moved from.
    request->deliveryOwed_ = static_cast<bool>(request->onDownloaded_);
    // Offline downloads are failed by the network thread too, so the callback always comes from there.
    if (!core_->Submit(request)) {
        request->onDownloaded_ = nullptr;
        request->Settle();
        FailAtOnce(*request, kShutDown);
    }
    return request;
}

void HttpClient::Pump() {
    core_->Pump();
}

void HttpClient::Shutdown() {
    // A thread cannot join itself, so a call from the network thread only begins the shutdown; a
    // later call from another thread joins it and finishes.
    if (core_->OnNetworkThread()) {
        core_->BeginShutdown();
        return;
    }
    std::lock_guard lock(shutdownMutex_);
    core_->BeginShutdown();
    // The joinable() test lets Shutdown be called again, for example by the destructor after an
    // explicit call.
    if (thread_.joinable()) thread_.join();
    core_->FinishShutdown();
}

bool HttpClient::isShutDown() const {
    return core_->stopping();
}

}  // namespace qv
