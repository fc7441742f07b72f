#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace qv {

// Reads JSON the game did not write itself in this run (saved records, packaged and downloaded documents)
// within limits: a text longer than kMaxBytes or nested deeper than kMaxDepth is refused before it is
// parsed, so that no later walk over it (saving, copying, printing) can run out of stack.
struct BoundedJson {
    static constexpr std::size_t kMaxBytes = 8u << 20;
    static constexpr int kMaxDepth = 64;

    // The parsed value, or a discarded value (is_discarded()) when the text is not JSON or is past a limit.
    static nlohmann::json Parse(std::string_view text, std::size_t maxBytes = kMaxBytes,
                                int maxDepth = kMaxDepth);
    // True when the arrays and objects of `text` nest no deeper than `maxDepth` (strings are skipped).
    static bool WithinDepth(std::string_view text, int maxDepth);
};

}  // namespace qv
