#pragma once
// The framework's reach into the local game record (GameDataHandler). Kept in one place so that the
// facade reads as its callers expect while the record's owner lives in another library.
#include <optional>

namespace qv::GameDataAccess {

// GameDataHandler.Instance exists.
bool HandlerExists();
// GameDataHandler.NoInternetLoadGameData(), when the handler exists.
void NoInternetLoadGameData();
// The loaded record's isRated; nothing while no handler or no record exists.
std::optional<bool> IsRated();
// Sets the loaded record's isRated (written with the record's next save); false without a record.
bool SetRated(bool rated);
// The loaded record's isPromoCodeApplied; nothing while no handler or no record exists.
std::optional<bool> IsPromoCodeApplied();
// Sets it (written with the record's next save); false without a record.
bool SetPromoCodeApplied(bool applied);
// Writes the loaded record to the local game-data file, when there is one.
void SaveLocal();

}  // namespace qv::GameDataAccess
