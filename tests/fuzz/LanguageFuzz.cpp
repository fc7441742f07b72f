// The language the player's locale names (the environment is outside input) and the resource names the
// language files are looked up by.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/storage/Resources.h"
#include "platform/storage/SystemLanguage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string language = qv::SystemLanguage::FromLocale(text);
    if (language.empty()) __builtin_trap();  // every locale maps to some language
    if (qv::Resources::IsSafeName(text)) {
        // A name that could leave the assets folder is never safe.
        if (!text.empty() && text[0] == '/') __builtin_trap();
        size_t start = 0;
        for (;;) {
            size_t slash = text.find('/', start);
            std::string part =
                text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (part == "." || part == "..") __builtin_trap();
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
    }
    return 0;
}
