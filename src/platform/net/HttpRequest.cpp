/*
 * Holds one request's result and settles who may write it. The network thread and Abort compete
 * through TryClaim, the winner calls Complete, and the accessors return empty values until done_
 * is set.
 */
#include "platform/net/HttpRequest.h"

#include "platform/net/HttpClientCore.h"

namespace qv {

namespace {
// The accessors return references, so the empty values need static lifetime.
const std::string emptyText;
const std::vector<std::uint8_t> emptyBytes;
}  // namespace

HttpRequest::HttpRequest(std::string url, HttpOptions options, std::weak_ptr<HttpClientCore> core)
    : url(std::move(url)), options_(options), core_(std::move(core)) {}

void HttpRequest::Abort() {
    if (isDone()) return;
    auto core = core_.lock();
    if (isDownload_) {
        // The network thread owns the temporary file, so it finishes the download itself.
        abortRequested_.store(true, std::memory_order_release);
        if (core) core->Wake();
        return;
    }
    // The network thread may be finishing the same request; if it claimed first, its result stands
    // and this abort does nothing.
    if (!TryClaim()) return;
    HttpCompletion callback = std::move(onComplete_);
    Complete(HttpOutcome::NetworkError, 0, "aborted", {});
    if (core) {
        core->QueueCompletion(shared_from_this(), std::move(callback));
        core->Wake();  // lets the network thread drop the transfer
    } else {
        // With the client gone no Pump will come, so the callback is dropped unrun.
        Settle();
    }
}

HttpOutcome HttpRequest::outcome() const {
    return isDone() ? outcome_ : HttpOutcome::Pending;
}

long HttpRequest::responseCode() const {
    return isDone() ? responseCode_ : 0;
}

const std::string& HttpRequest::error() const {
    return isDone() ? error_ : emptyText;
}

std::string HttpRequest::text() const {
    const auto& data = bytes();
    return std::string(data.begin(), data.end());
}

const std::vector<std::uint8_t>& HttpRequest::bytes() const {
    return isDone() ? body_ : emptyBytes;
}

bool HttpRequest::TryClaim() {
    bool expected = false;
    return claimed_.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
}

void HttpRequest::Complete(HttpOutcome outcome, long responseCode, std::string error,
                           std::vector<std::uint8_t> body) {
    outcome_ = outcome;
    responseCode_ = responseCode;
    error_ = std::move(error);
    body_ = std::move(body);
    // Stored last with release order, so a thread that sees isDone() true also sees the fields
    // written above.
    done_.store(true, std::memory_order_release);
}

}  // namespace qv
