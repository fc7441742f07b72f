#include "platform/storage/PlayerPrefs.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/storage/DataPath.h"
#include "platform/storage/PreferenceStore.h"

namespace qv {

namespace {

std::mutex gMutex;
std::unique_ptr<PreferenceStore> gStore;

std::unique_ptr<PreferenceStore> OpenOrVolatile(const std::string& folder) {
    std::string error;
    if (auto store = PreferenceStore::Open(folder, &error)) return store;
    std::fprintf(stderr, "[prefs] cannot open preferences in %s (%s); values will not be saved\n",
                 folder.c_str(), error.c_str());
    return PreferenceStore::CreateVolatile();
}

// The store to use, opened on the persistent data folder when nobody opened one.
PreferenceStore& Store() {
    if (!gStore) gStore = OpenOrVolatile(DataPath::persistentDataPath());
    return *gStore;
}

}  // namespace

bool PlayerPrefs::Open(const std::string& folder) {
    std::lock_guard lock(gMutex);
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
    return gStore && !gStore->isVolatile();
}

bool PlayerPrefs::SetInt(const std::string& key, int value) {
    std::lock_guard lock(gMutex);
    return Store().SetInt(key, value);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(gMutex);
    return Store().GetInt(key, defaultValue);
}

bool PlayerPrefs::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(gMutex);
    return Store().SetFloat(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    std::lock_guard lock(gMutex);
    return Store().GetFloat(key, defaultValue);
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(gMutex);
    return Store().SetString(key, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(gMutex);
    return Store().GetString(key, defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    std::lock_guard lock(gMutex);
    return Store().HasKey(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(gMutex);
    Store().DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(gMutex);
    Store().DeleteAll();
}

}  // namespace qv
