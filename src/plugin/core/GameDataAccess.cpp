#include "plugin/core/GameDataAccess.h"

#if __has_include("economy/GameDataHandler.h")
#include "economy/GameDataHandler.h"
#define QV_HAS_GAME_DATA 1
#endif

namespace qv::GameDataAccess {

#ifdef QV_HAS_GAME_DATA
bool HandlerExists() { return GameDataHandler::Instance.get() != nullptr; }
void NoInternetLoadGameData() {
    if (auto* h = GameDataHandler::Instance.get()) h->NoInternetLoadGameData();
}
std::optional<bool> IsRated() {
    auto* h = GameDataHandler::Instance.get();
    if (!h || !h->GameData) return std::nullopt;
    return h->GameData->isRated;
}
#else
bool HandlerExists() { return false; }
void NoInternetLoadGameData() {}
std::optional<bool> IsRated() { return std::nullopt; }
#endif

}  // namespace qv::GameDataAccess
