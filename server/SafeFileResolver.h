#pragma once

#include <filesystem>
#include <string_view>

namespace quorvanta::server {

// Maps a request path below a served folder to a regular file inside that folder. No path can leave the
// folder: ".." and "." segments, empty segments, backslashes, NUL and hidden names are refused outright,
// and the resolved path (symbolic links followed) must still lie below the folder's own real path.
class SafeFileResolver {
public:
    enum class Status { Found, NotFound, Refused };

    struct Result {
        Status status = Status::NotFound;
        std::filesystem::path path;  // the resolved real path when found
    };

    // Throws std::filesystem::filesystem_error when the folder does not exist.
    explicit SafeFileResolver(const std::filesystem::path& root);

    // relative is the already percent-decoded path below the folder, e.g. "minigames/racer_I.png".
    Result Resolve(std::string_view relative) const;

    const std::filesystem::path& Root() const { return root_; }

    // Whether `relative` passes the checks on its text alone (no folder needed): one to 1024 bytes of
    // non-empty segments, none hidden or "." or "..", no backslash, NUL or control character.
    static bool IsSafeName(std::string_view relative);

private:
    bool IsInsideRoot(const std::filesystem::path& candidate) const;

    std::filesystem::path root_;
};

}  // namespace quorvanta::server
