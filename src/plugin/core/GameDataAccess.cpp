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

bool SetRated(bool rated) {
    auto* h = ::GameDataHandler::Instance.get();
    if (!h || !h->GameData) return false;
    h->GameData->isRated = rated;
    return true;
}

std::optional<bool> IsPromoCodeApplied() {
    auto* h = ::GameDataHandler::Instance.get();
    if (!h || !h->GameData) return std::nullopt;
    return h->GameData->isPromoCodeApplied;
}

bool SetPromoCodeApplied(bool applied) {
    auto* h = ::GameDataHandler::Instance.get();
    if (!h || !h->GameData) return false;
    h->GameData->isPromoCodeApplied = applied;
    return true;
}

void SaveLocal() {
    auto* h = ::GameDataHandler::Instance.get();
    if (h && h->GameData) h->SetLocalData(::GameDataHandler::LocalGameDataPath(), *h->GameData);
}

}  // namespace qv::GameDataAccess
