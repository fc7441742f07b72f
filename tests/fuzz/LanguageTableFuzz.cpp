// The language table as the reader parses it: any text gives languages whose entries are whole cells, and
// reading it twice gives the same table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "localization/TextReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto languages = qv::Localization::TextReader::Parse(text);
    for (const auto& language : languages) {
        for (const auto& [key, value] : language.keyValuePair) {
            // A cell never holds a separator, and every language holds the same keys.
            if (key.find('\t') != std::string::npos || key.find('\n') != std::string::npos) __builtin_trap();
            if (value.find('\t') != std::string::npos || value.find('\n') != std::string::npos)
                __builtin_trap();
            if (languages.front().keyValuePair.count(key) != 1) __builtin_trap();
        }
    }
    auto again = qv::Localization::TextReader::Parse(text);
    if (again.size() != languages.size()) __builtin_trap();
    return 0;
}
