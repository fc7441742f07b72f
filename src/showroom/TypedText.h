#pragma once
// Typed speech appends a line one character at a time; a character is one UTF-8 sequence, so a line with
// a curly apostrophe never shows half a character. Also the texts the showroom's people say and the cash
// toasts, in the chosen language.
#include <string>
#include <vector>

#include "plugin/core/LanguageSeam.h"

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

// The language table's key of a speech line: its line breaks and runs of spaces become single spaces,
// and the ends are trimmed.
inline std::string SpeechKey(const std::string& line) {
    std::string out;
    bool space = false;
    for (char c : line) {
        if (c == ' ' || c == '\n' || c == '\t') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// A speech line as the chosen language says it. The first language speaks the line as written; another
// speaks the table's text for the line's key, broken at the space nearest its middle when the line itself
// has a break (a text without spaces stays on one line).
inline std::string SpokenLine(const std::string& line) {
    if (LanguageSeam::IsCurrentLanguageIndex(0)) return line;
    std::string text = LanguageSeam::TextOrSame(SpeechKey(line));
    if (text.empty()) return line;
    if (line.find('\n') == std::string::npos) return text;
    size_t best = std::string::npos;
    for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
        auto distance = [&](size_t p) {
            return p > text.size() / 2 ? p - text.size() / 2 : text.size() / 2 - p;
        };
        if (best == std::string::npos || distance(at) < distance(best)) best = at;
    }
    if (best != std::string::npos) text[best] = '\n';
    return text;
}

// The toast of a cash reward in the chosen language: the amount where the phrase has "{0}", else before
// it ("500 Cash Added Successfully" in the first language).
inline std::string CashAddedText(int amount) {
    const std::string number = std::to_string(amount);
    std::string phrase = LanguageSeam::TextOrSame("Cash Added Successfully");
    if (auto at = phrase.find("{0}"); at != std::string::npos) return phrase.replace(at, 3, number);
    return number + " " + phrase;
}

}  // namespace qv
