#pragma once

#include <string>

namespace qv {

class PreferenceStore;

// The game's preference store, reached statically as the usual engine offers it. The app opens it on the
// persistent data folder at start-up (tests open a fresh folder each). Used before Open, it opens the
// persistent data folder itself. A damaged file is kept aside and a fresh store started; a folder that
// cannot be written (full, read-only) keeps the values in memory and writes them once it can. Both are
// reported to StorageNotice for the player. A set is written to the store's log before it returns, so it
// survives the game being killed; a background sync, begun at most "PlayerPrefs.syncDelayMs" (50 ms) after
// the set, makes it safe against a power cut. DurablePoint() (and the usual engine's Save()) returns after
// that sync, for what a player would mind losing: a purchase, an unlock, a reward.
class PlayerPrefs {
public:
    // Opens "prefs.sqlite" in `folder` (closing any store open before), its sync delay taken from the
    // setting "PlayerPrefs.syncDelayMs". False when the file cannot be opened for writing; the store then
    // keeps values in memory, so the game still runs.
    static bool Open(const std::string& folder);
    static void Close();
    static bool IsOpen();

    // Sets return true once the value is written (the game may ignore it, as with the usual engine).
    static bool SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static bool SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes what earlier sets could not and returns after the sync: true when every change made so far is
    // safe against a power cut.
    static bool DurablePoint();
    // The usual engine's name for the same: everything set so far is on disk when it returns true.
    static bool Save();
};

}  // namespace qv
