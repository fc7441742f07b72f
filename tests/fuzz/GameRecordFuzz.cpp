// The saved game record: read, then saved again as the game does at the next pause.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin/core/GameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto record = GameData::FromJson(text)) {
        std::string saved = record->ToJson();
        auto again = GameData::FromJson(saved);
        if (!again || again->ToJson() != saved) __builtin_trap();
    }
    return 0;
}
