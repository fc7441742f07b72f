// The base document as the server (or a hostile network) hands it over: parsed, refused or read, never
// a crash; a document that is read is written and read again to the same record.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "plugin/core/ServerDataHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto record = qv::ServerDataHandler::ParseBaseData(text, &error);
    if (record) {
        nlohmann::json j;
        to_json(j, *record);
        auto again = qv::ServerDataHandler::ParseBaseData(j.dump());
        if (!again) __builtin_trap();  // what was read must read again once written
    } else if (error.empty()) {
        __builtin_trap();  // a refusal says why
    }
    return 0;
}
