#pragma once
// Typed speech appends a line one character at a time; a character is one UTF-8 sequence, so a line with
// a curly apostrophe never shows half a character.
#include <string>
#include <vector>

namespace qv {

inline std::vector<std::string> Utf8Characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + n > s.size()) n = s.size() - i;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace qv
