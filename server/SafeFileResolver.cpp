/*
 * Maps a request path to a regular file in two stages. IsSafeName judges the text without touching
 * the disk; Resolve then follows links and lets IsInsideRoot compare the real path with root_,
 * which the constructor made canonical so that both sides have the same form.
 */
#include "server/SafeFileResolver.h"

#include <system_error>

namespace quorvanta::server {

namespace fs = std::filesystem;

SafeFileResolver::SafeFileResolver(const fs::path& root) : root_(fs::canonical(root)) {}

bool SafeFileResolver::IsInsideRoot(const fs::path& candidate) const {
    // Compared part by part, so that "/srv/files2" is not taken for a file of "/srv/files".
    auto c = candidate.begin();
    for (auto r = root_.begin(); r != root_.end(); ++r, ++c) {
        if (c == candidate.end() || *c != *r) return false;
    }
    return c != candidate.end();  // the folder itself is not a file
}

bool SafeFileResolver::IsSafeName(std::string_view relative) {
    if (relative.empty() || relative.size() > 1024) return false;
    std::size_t start = 0;
    while (start <= relative.size()) {
        auto end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        auto part = relative.substr(start, end - start);
        if (part.empty() || part.front() == '.') return false;
        for (char c : part) {
            if (c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
        }
        // A trailing slash leaves start equal to the size, so "a/" yields an empty last part and
        // is refused.
        start = end + 1;
    }
    return true;
}

SafeFileResolver::Result SafeFileResolver::Resolve(std::string_view relative) const {
    if (!IsSafeName(relative)) return {Status::Refused, {}};

    std::error_code ec;
    // Accepts a path whose tail does not exist, so a missing file still passes through the
    // containment check before it is reported as NotFound.
    fs::path resolved = fs::weakly_canonical(root_ / fs::path(relative), ec);
    if (ec) return {Status::NotFound, {}};
    if (!IsInsideRoot(resolved)) return {Status::Refused, {}};
    if (!fs::is_regular_file(resolved, ec)) return {Status::NotFound, {}};
    return {Status::Found, resolved};
}

}  // namespace quorvanta::server
