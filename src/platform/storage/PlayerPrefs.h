#pragma once

#include <string>

namespace qv {

class PreferenceStore;

// The game's preference store, reached statically as the usual engine offers it. The app opens it on the
// persistent data folder at start-up (tests open a fresh folder each). Used before Open, it opens the
// persistent data folder itself; if that fails it keeps values for this run only and says so on stderr.
// Every set is committed before it returns, so Save() has nothing left to do.
class PlayerPrefs {
public:
    // Opens "prefs.sqlite" in `folder` (closing any store open before). False when the file cannot be
    // opened; the store then keeps values in memory only, so the game still runs.
    static bool Open(const std::string& folder);
    static void Close();
    static bool IsOpen();

    // Sets return true once the value is on disk (the game may ignore it, as with the usual engine).
    static bool SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static bool SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save() {}
};

}  // namespace qv
