#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Arrays kept under one preference key as a string value in an exact, length-prefixed encoding: loading gives
// back the same length, order and bytes (empty strings, separators, NUL, any UTF-8). A value that is absent,
// of another kind or not a valid encoding reads as the default.
class PlayerPrefsX {
public:
    static bool SetStringArray(const std::string& key, const std::vector<std::string>& value);
    static std::vector<std::string> GetStringArray(const std::string& key);
    // `defaultSize` copies of `defaultValue` when the key holds no string array; nothing is stored.
    static std::vector<std::string> GetStringArray(const std::string& key, const std::string& defaultValue,
                                                   int defaultSize);

    static bool SetIntArray(const std::string& key, const std::vector<int>& value);
    static std::vector<int> GetIntArray(const std::string& key);
    static std::vector<int> GetIntArray(const std::string& key, int defaultValue, int defaultSize);

    // The encoding itself, for tools and parsers' tests.
    static std::string EncodeStringArray(const std::vector<std::string>& value);
    static std::optional<std::vector<std::string>> DecodeStringArray(std::string_view text);
    static std::string EncodeIntArray(const std::vector<int>& value);
    static std::optional<std::vector<int>> DecodeIntArray(std::string_view text);
};

}  // namespace qv
