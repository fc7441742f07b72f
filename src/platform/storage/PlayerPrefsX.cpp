/*
 * Turns string and int arrays into single tagged text values and back, so that each array fits
 * under one string preference. A setter encodes the array and passes the text to PlayerPrefs,
 * returning its result. A getter checks that the key exists, decodes the text and falls back to a
 * filled default array when either step fails. Decoding is all or nothing: the tag, the count,
 * each element and the end of the text must agree, or no array is returned.
 */
#include "platform/storage/PlayerPrefsX.h"

#include <charconv>
#include <cstddef>

#include "platform/storage/PlayerPrefs.h"

namespace qv {

// String array: "qvS1:" <count> ":" then per element <byte length> ":" <bytes>.
// Int array:    "qvI1:" <count> ":" then per element <decimal> ";".
namespace {

constexpr std::string_view kStringTag = "qvS1:";
constexpr std::string_view kIntTag = "qvI1:";

// Reads a non-negative decimal followed by `end`; no sign, no leading zeros beyond a lone 0.
bool ReadCount(std::string_view& text, char end, size_t& out) {
    size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
    // The size test must come before text[n], which would otherwise read past the view when the
    // digits run to its end.
    if (n == 0 || n > 10 || n >= text.size() || text[n] != end || (n > 1 && text[0] == '0')) return false;
    auto [p, ec] = std::from_chars(text.data(), text.data() + n, out);
    if (ec != std::errc() || p != text.data() + n) return false;
    text.remove_prefix(n + 1);
    return true;
}

// A negative size gives an empty array; cast directly to size_t it would become a huge count.
std::vector<std::string> Filled(const std::string& value, int size) {
    return std::vector<std::string>(size > 0 ? static_cast<size_t>(size) : 0, value);
}

}  // namespace

std::string PlayerPrefsX::EncodeStringArray(const std::vector<std::string>& value) {
    std::string out(kStringTag);
    out += std::to_string(value.size());
    out += ':';
    for (const auto& s : value) {
        // The length counts bytes, not characters, so the content needs no escaping: {"a:b", ""}
        // becomes "qvS1:2:3:a:b0:".
        out += std::to_string(s.size());
        out += ':';
        out += s;
    }
    return out;
}

std::optional<std::vector<std::string>> PlayerPrefsX::DecodeStringArray(std::string_view text) {
    if (text.substr(0, kStringTag.size()) != kStringTag) return std::nullopt;
    text.remove_prefix(kStringTag.size());
    size_t count = 0;
    if (!ReadCount(text, ':', count)) return std::nullopt;
    // Each element takes at least two bytes ("0:"); a larger count is corrupt, and is refused before any
    // allocation is sized by it.
    if (count > text.size() / 2) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        size_t len = 0;
        // substr would silently shorten an element that runs past the end, so the length is
        // checked against what remains first.
        if (!ReadCount(text, ':', len) || len > text.size()) return std::nullopt;
        out.emplace_back(text.substr(0, len));
        text.remove_prefix(len);
    }
    if (!text.empty()) return std::nullopt;
    return out;
}

std::string PlayerPrefsX::EncodeIntArray(const std::vector<int>& value) {
    std::string out(kIntTag);
    out += std::to_string(value.size());
    out += ':';
    for (int v : value) {
        out += std::to_string(v);
        out += ';';
    }
    return out;
}

std::optional<std::vector<int>> PlayerPrefsX::DecodeIntArray(std::string_view text) {
    if (text.substr(0, kIntTag.size()) != kIntTag) return std::nullopt;
    text.remove_prefix(kIntTag.size());
    size_t count = 0;
    if (!ReadCount(text, ':', count)) return std::nullopt;
    if (count > text.size() / 2) return std::nullopt;  // each element takes at least "0;"
    std::vector<int> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        int v = 0;
        // Takes a minus sign and, unlike ReadCount, leading zeros; a number outside int's range
        // sets ec and rejects the whole array.
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The end test guards the read of *p when the last ';' is missing.
        if (ec != std::errc() || p == text.data() || p == text.data() + text.size() || *p != ';') {
            return std::nullopt;
        }
        out.push_back(v);
        text.remove_prefix(static_cast<size_t>(p - text.data()) + 1);
    }
    if (!text.empty()) return std::nullopt;
    return out;
}

bool PlayerPrefsX::SetStringArray(const std::string& key, const std::vector<std::string>& value) {
    return PlayerPrefs::SetString(key, EncodeStringArray(value));
}

std::vector<std::string> PlayerPrefsX::GetStringArray(const std::string& key) {
    return GetStringArray(key, "", 0);
}

std::vector<std::string> PlayerPrefsX::GetStringArray(const std::string& key, const std::string& defaultValue,
                                                      int defaultSize) {
    if (!PlayerPrefs::HasKey(key)) return Filled(defaultValue, defaultSize);
    auto decoded = DecodeStringArray(PlayerPrefs::GetString(key));
    // A stored empty array ("qvS1:0:") decodes successfully and is returned as empty, not replaced
    // by the default.
    return decoded ? std::move(*decoded) : Filled(defaultValue, defaultSize);
}

bool PlayerPrefsX::SetIntArray(const std::string& key, const std::vector<int>& value) {
    return PlayerPrefs::SetString(key, EncodeIntArray(value));
}

std::vector<int> PlayerPrefsX::GetIntArray(const std::string& key) {
    return GetIntArray(key, 0, 0);
}

std::vector<int> PlayerPrefsX::GetIntArray(const std::string& key, int defaultValue, int defaultSize) {
    // Built only when needed, by the same size rule as Filled.
    auto fallback = [&] {
        return std::vector<int>(defaultSize > 0 ? static_cast<size_t>(defaultSize) : 0, defaultValue);
    };
    if (!PlayerPrefs::HasKey(key)) return fallback();
    auto decoded = DecodeIntArray(PlayerPrefs::GetString(key));
    return decoded ? std::move(*decoded) : fallback();
}

}  // namespace qv
