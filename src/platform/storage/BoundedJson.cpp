/*
 * Checks the size of the raw text, then its bracket depth in one pass without recursion, and hands
 * it to the JSON parser only when both are within the limits.
 */
#include "platform/storage/BoundedJson.h"

namespace qv {

bool BoundedJson::WithinDepth(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                // With maxDepth 2, "[[1]]" passes and "[[[" stops at the third bracket.
                if (++depth > maxDepth) return false;
                break;
            case ']':
            case '}':
                // A stray closer must not take the depth below zero, or later openers would be
                // undercounted. Whether brackets match is left to the parser.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return true;
}

nlohmann::json BoundedJson::Parse(std::string_view text, std::size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes || !WithinDepth(text, maxDepth)) return nlohmann::json::value_t::discarded;
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace qv
