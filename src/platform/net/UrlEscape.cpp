/*
 * Escapes byte by byte, so a multi-byte UTF-8 character becomes several %XX groups.
 */
#include "platform/net/UrlEscape.h"

#include <cctype>

namespace qv {

std::string UrlEscape(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // The high four bits come first: a space, 32, gives digits 2 and 0.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace qv
