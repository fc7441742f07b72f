/*
 * Picks the data folder from the override, the environment or the home folder, in that order, and
 * creates it on request. The choice is made anew on each call, so a changed override or variable
 * takes effect at the next one. The mutex guards only the override.
 */
#include "platform/storage/DataPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace qv {

namespace {

std::mutex gMutex;
std::string gOverride;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A lone "/" is kept, since stripping it would leave an empty path.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "";
}

std::string Resolve() {
    {
        std::lock_guard lock(gMutex);
        if (!gOverride.empty()) return gOverride;
    }
    if (std::string dir = Env("QUORVANTA_DATA_DIR"); !dir.empty()) return dir;
    // "/srv/data/" gives "/srv/data/quorvanta"; a relative value falls through to the home folder.
    if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
        return WithoutTrailingSlash(xdg) + "/quorvanta";
    }
    std::string home = HomeFolder();
    if (home.empty()) home = std::filesystem::temp_directory_path().string();
    return WithoutTrailingSlash(home) + "/.local/share/quorvanta";
}

}  // namespace

std::string DataPath::persistentDataPath() {
    std::string path = WithoutTrailingSlash(Resolve());
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // A failure is only logged and the path is still returned, so having a path does not prove
    // that the folder exists.
    if (ec) std::fprintf(stderr, "[storage] cannot create %s: %s\n", path.c_str(), ec.message().c_str());
    return path;
}

void DataPath::SetPersistentDataPath(const std::string& path) {
    std::lock_guard lock(gMutex);
    gOverride = WithoutTrailingSlash(path);
}

}  // namespace qv
