/*
 * Polls one GET per frame until it finishes or the summed frame time passes timeOut, then reports
 * the result once and aborts a request that ran out of time.
 */
#include "plugin/core/InternetHandler.h"

#include "platform/core/Time.h"
#include "platform/net/HttpClient.h"

namespace qv {

Routine InternetHandler::CheckInternetConnection(std::function<void(bool)> action) {
    HttpOptions options;
    options.timeoutSeconds = timeOut + 5;  // the game-time limit below decides; this only bounds a dead host
    std::shared_ptr<HttpRequest> request = HttpClient::Default().Get(probeURL, options);
    while (!request->isDone()) {
        if (timer > timeOut) {
            failed = true;
            break;
        }
        timer += Time::deltaTime;
        co_await NextFrame();
    }
    // A request that finished in time but did not succeed also counts as offline.
    bool result = !failed && request->isDone() && request->isSuccess();
    if (action) action(result);
    if (failed) request->Abort();
}

}  // namespace qv
