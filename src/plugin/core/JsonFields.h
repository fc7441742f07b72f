#pragma once
// Reads one field of a record from a JSON object when its key is present; an absent key leaves the field
// as it is. A value of the wrong kind throws, so that a malformed document is refused as a whole.
#include <nlohmann/json.hpp>
#include <string>

namespace qv::json_fields {

template <class T>
void Read(const nlohmann::json& j, const char* key, T& field) {
    if (!j.is_object()) throw nlohmann::json::type_error::create(302, "record is not an object", &j);
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean())
            throw nlohmann::json::type_error::create(302, std::string(key) + " is not a bool", &j);
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (!it->is_number())
            throw nlohmann::json::type_error::create(302, std::string(key) + " is not a number", &j);
    }
    T value = field;
    it->get_to(value);
    field = std::move(value);
}

}  // namespace qv::json_fields
