/*
 * Turns a resource name into a file under the assets root and reads it whole. A lookup checks the
 * name, works out the root afresh, then tries one extension after another until a regular file
 * turns up; text and bytes differ in the order they try. The override is the shared state, and its
 * mutex is released before the environment or the disk is touched.
 */
#include "platform/storage/Resources.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/storage/AtomicFile.h"

#ifndef QUORVANTA_ASSETS_DIR
#define QUORVANTA_ASSETS_DIR "assets"
#endif

namespace qv {

namespace {

std::mutex gMutex;
// Guarded by gMutex. Empty means no override, so assetsRoot goes on to the environment and then to
// the built-in folder.
std::string gOverride;

constexpr std::array<const char*, 4> kTextOrder = {".txt", ".json", ".tsv", ""};
// The bare name comes first here: with both "logo" and "logo.txt" present, LoadBytes reads "logo"
// and LoadText reads "logo.txt".
constexpr std::array<const char*, 5> kBytesOrder = {"", ".bytes", ".txt", ".json", ".tsv"};

template <size_t N>
std::optional<std::filesystem::path> FindWith(const std::string& name,
                                              const std::array<const char*, N>& order) {
    if (!Resources::IsSafeName(name)) return std::nullopt;
    std::filesystem::path root = Resources::assetsRoot();
    for (const char* ext : order) {
        std::filesystem::path candidate = root / (name + ext);
        // With an error_code the check does not throw; a path that cannot be examined counts as
        // absent and the next extension is tried.
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

bool Resources::IsSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos ||
        name.find('\\') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    // The bound includes size() so that a trailing slash is caught: "fonts/" yields "fonts", then
    // an empty part at 6, which is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string Resources::assetsRoot() {
    {
        std::lock_guard lock(gMutex);
        if (!gOverride.empty()) return gOverride;
    }
    // A variable set to empty text counts as unset.
    if (const char* env = std::getenv("QUORVANTA_ASSETS_DIR"); env && *env) return env;
    return QUORVANTA_ASSETS_DIR;
}

void Resources::SetAssetsRoot(const std::string& path) {
    std::lock_guard lock(gMutex);
    gOverride = path;
}

std::optional<std::filesystem::path> Resources::Find(const std::string& name) {
    return FindWith(name, kTextOrder);
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
    auto path = Find(name);
    if (!path) return std::nullopt;
    return AtomicFile::ReadFile(path->string());
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(const std::string& name) {
    auto path = FindWith(name, kBytesOrder);
    if (!path) return std::nullopt;
    auto text = AtomicFile::ReadFile(path->string());
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

}  // namespace qv
