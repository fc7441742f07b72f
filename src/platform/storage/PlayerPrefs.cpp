/*
 * Puts one process-wide preference store behind static calls that run under one mutex. Reads and
 * changes reach the store through Store(), which opens it on first use. Changes also pass their
 * result through Saved(), so a failed write is reported to the player even when the game ignores
 * the return value. After Close, the next read or change opens the persistent data folder,
 * whatever folder was open before.
 */
#include "platform/storage/PlayerPrefs.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/storage/DataPath.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Settings.h"
#include "platform/storage/StorageNotice.h"

namespace qv {

namespace {

std::mutex gMutex;
// Guarded by gMutex. Null until the first open and again after Close.
std::unique_ptr<PreferenceStore> gStore;

// Runs with gMutex held, which is not recursive: nothing reached from here may call back into
// PlayerPrefs on the same thread.
std::unique_ptr<PreferenceStore> OpenOrVolatile(const std::string& folder) {
    std::string error;
    PreferenceStore::OpenResult result = PreferenceStore::OpenResult::Opened;
    PreferenceStore::Options options;
    options.syncDelay = std::chrono::milliseconds(
        Settings::GetInt("PlayerPrefs.syncDelayMs", static_cast<int>(options.syncDelay.count())));
    auto store = PreferenceStore::OpenOrRecover(folder, &result, &error, options);
    if (result == PreferenceStore::OpenResult::Recovered) {
        std::fprintf(stderr, "[prefs] the preferences in %s were damaged (%s)\n", folder.c_str(),
                     error.c_str());
        StorageNotice::Report(StorageNotice::Kind::DamagedDataReplaced);
    } else if (result == PreferenceStore::OpenResult::InMemory) {
        std::fprintf(stderr, "[prefs] cannot open preferences in %s (%s); values are kept in memory\n",
                     folder.c_str(), error.c_str());
        StorageNotice::Report(StorageNotice::Kind::ProgressNotSaved);
    }
    return store;
}

// A change that did not reach the disk is told to the player (once); the store writes it with the next
// change that can be written.
bool Saved(bool ok) {
    if (!ok) StorageNotice::Report(StorageNotice::Kind::ProgressNotSaved);
    return ok;
}

// The store to use, opened on the persistent data folder when nobody opened one.
PreferenceStore& Store() {
    if (!gStore) gStore = OpenOrVolatile(DataPath::persistentDataPath());
    return *gStore;
}

}  // namespace

bool PlayerPrefs::Open(const std::string& folder) {
    std::lock_guard lock(gMutex);
    // The old store is destroyed before the new one opens, so reopening the same folder does not
    // put two stores on one file.
    gStore.reset();
    gStore = OpenOrVolatile(folder);
    return !gStore->isVolatile();
}

void PlayerPrefs::Close() {
    std::lock_guard lock(gMutex);
    gStore.reset();
}

bool PlayerPrefs::IsOpen() {
    std::lock_guard lock(gMutex);
    // Looks at gStore directly, because Store() would open a store just by being asked.
    return gStore && !gStore->isVolatile();
}

bool PlayerPrefs::SetInt(const std::string& key, int value) {
    std::lock_guard lock(gMutex);
    return Saved(Store().SetInt(key, value));
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(gMutex);
    return Store().GetInt(key, defaultValue);
}

bool PlayerPrefs::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(gMutex);
    return Saved(Store().SetFloat(key, value));
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    std::lock_guard lock(gMutex);
    return Store().GetFloat(key, defaultValue);
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(gMutex);
    return Saved(Store().SetString(key, value));
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(gMutex);
    return Store().GetString(key, defaultValue);
}

bool PlayerPrefs::DurablePoint() {
    std::lock_guard lock(gMutex);
    return Saved(Store().DurablePoint());
}

bool PlayerPrefs::Save() {
    // Takes no lock of its own: DurablePoint locks gMutex, and one thread must not lock it twice.
    return DurablePoint();
}

bool PlayerPrefs::HasKey(const std::string& key) {
    std::lock_guard lock(gMutex);
    return Store().HasKey(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(gMutex);
    // With no return value here, a failure shows through the notice that Saved raises.
    Saved(Store().DeleteKey(key));
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(gMutex);
    Saved(Store().DeleteAll());
}

}  // namespace qv
