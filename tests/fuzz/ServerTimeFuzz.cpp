// The server-time text ("7-3-2024#18:05:09") as the network hands it over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin/core/PluginManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    (void)qv::PluginManager::StringToDateTime(text);
    return 0;
}
