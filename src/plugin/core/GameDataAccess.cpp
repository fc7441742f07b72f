/*
 * Forwards to the handler behind null checks: a missing handler makes the load a no-op, and a
 * missing handler or record makes the read nullopt.
 */
#include "plugin/core/GameDataAccess.h"

#include "plugin/core/GameDataHandler.h"

namespace qv::GameDataAccess {

bool HandlerExists() {
    return ::GameDataHandler::Instance.get() != nullptr;
}

void NoInternetLoadGameData() {
    if (auto* h = ::GameDataHandler::Instance.get()) h->NoInternetLoadGameData();
}

std::optional<bool> IsRated() {
    auto* h = ::GameDataHandler::Instance.get();
    if (!h || !h->GameData) return std::nullopt;
    return h->GameData->isRated;
}

}  // namespace qv::GameDataAccess
