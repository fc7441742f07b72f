/*
 * Looks up a MIME type by the lower-cased text after the last dot of the path's final segment,
 * with a binary default when nothing matches.
 */
#include "server/ContentTypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace quorvanta::server {

std::string ContentTypes::ForPath(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTypes{{
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"png", "image/png"},
        {"mp4", "video/mp4"},
        {"json", "application/json"},
        {"txt", "text/plain; charset=utf-8"},
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"gif", "image/gif"},
    }};
    // Directories are cut off first so that a dot in a folder name does not count: "v1.2/readme"
    // has no extension and gets the default, while "a.tar.JPG" is looked up as "jpg".
    auto slash = path.find_last_of('/');
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos) {
        std::string ext(name.substr(dot + 1));
        // tolower is undefined for negative values, which a plain char may hold, hence the
        // unsigned char parameter.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const auto& [known, type] : kTypes) {
            if (ext == known) return std::string(type);
        }
    }
    return "application/octet-stream";
}

}  // namespace quorvanta::server
