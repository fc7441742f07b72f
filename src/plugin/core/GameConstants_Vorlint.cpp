/*
 * Works out the file path and the endpoint on every call, so a changed data directory is picked up
 * by the next one.
 */
#include "plugin/core/GameConstants_Vorlint.h"

#include "platform/storage/DataPath.h"
#include "platform/storage/Settings.h"

namespace qv {

std::string GameConstants_Vorlint::LocalGameDataPath() {
    return DataPath::persistentDataPath() + "/GameData.dat";
}

std::string GameConstants_Vorlint::DATE_TIME_URL() {
    return Settings::GetString("GameConstants_Vorlint.DATE_TIME_URL", kDefaultDateTimeURL);
}

}  // namespace qv
