#pragma once

#include <string>

namespace qv {

// The app's persistent data folder, where the preferences, the game record and downloads live.
// Precedence: SetPersistentDataPath (the --data-dir flag) > $QUORVANTA_DATA_DIR > $XDG_DATA_HOME/quorvanta >
// $HOME/.local/share/quorvanta. Relative XDG_DATA_HOME values are ignored, as the XDG rules say.
class DataPath {
public:
    // The folder without a trailing slash (callers append "/GameData.dat"); created when missing.
    static std::string persistentDataPath();
    // An empty path removes the override.
    static void SetPersistentDataPath(const std::string& path);
};

}  // namespace qv
