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

// The JSON form of a plain record whose keys are its field names: writes every field, and reads the present
// ones with Read above.
//   QV_JSON_RECORD(Promo, isEnabled, PromoCoins, PromoCode)
#define QV_JSON_READ_FIELD(field) ::qv::json_fields::Read(nlohmann_json_j, #field, nlohmann_json_t.field);
#define QV_JSON_RECORD(Type, ...)                                                              \
    void to_json(nlohmann::json& nlohmann_json_j, const Type& nlohmann_json_t) {               \
        nlohmann_json_j = nlohmann::json::object();                                            \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))               \
    }                                                                                          \
    void from_json(const nlohmann::json& nlohmann_json_j, Type& nlohmann_json_t) {             \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(QV_JSON_READ_FIELD, __VA_ARGS__))             \
    }
