#pragma once
// Reads one field of a record from a JSON object when its key is present; an absent key leaves the field
// as it is. A value of the wrong kind, a number that does not fit its field (a fraction or out of range for
// an integer, a value an enumeration does not have) throws, so that a malformed document is refused as a
// whole.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace qv::json_fields {

// The values an enumeration of a record takes, first to last without gaps; specialised next to the
// records that hold one. A number outside them refuses the document.
template <class E>
struct EnumRange;

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

[[noreturn]] inline void Refuse(const nlohmann::json& j, const std::string& what) {
    throw nlohmann::json::type_error::create(302, what, &j);
}

// The whole number `v` holds, when it holds one in [lo, hi] (2.0 does, 2.9 and 1e300 do not).
inline bool WholeNumberIn(const nlohmann::json& v, long double lo, long double hi, long long& out) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (static_cast<long double>(u) > hi) return false;
        out = static_cast<long long>(u);
    } else if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (static_cast<long double>(i) < lo || static_cast<long double>(i) > hi) return false;
        out = i;
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return false;
        out = static_cast<long long>(d);
    } else {
        return false;
    }
    return out >= lo && out <= hi;
}

// Reads one value into `out`, checking kind and range all the way down; `key` names it in the error.
template <class T>
void ReadValue(const nlohmann::json& v, const std::string& key, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) Refuse(v, key + " is not a bool");
        out = v.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        long long n = 0;
        if (!WholeNumberIn(v, EnumRange<T>::first, EnumRange<T>::last, n))
            Refuse(v, key + " is not one of its values");
        out = static_cast<T>(n);
    } else if constexpr (std::is_integral_v<T>) {
        long long n = 0;
        if (!WholeNumberIn(v, static_cast<long double>(std::numeric_limits<T>::min()),
                           static_cast<long double>(std::numeric_limits<T>::max()), n))
            Refuse(v, key + " is not a whole number in range");
        out = static_cast<T>(n);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number()) Refuse(v, key + " is not a number");
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            Refuse(v, key + " is out of range");
        out = static_cast<T>(d);
    } else if constexpr (IsVector<T>::value) {
        if (!v.is_array()) Refuse(v, key + " is not an array");
        T values;
        values.reserve(v.size());
        for (const auto& e : v) {
            typename T::value_type value{};
            ReadValue(e, key + "[]", value);
            values.push_back(std::move(value));
        }
        out = std::move(values);
    } else {
        v.get_to(out);  // strings and records (records read their own fields with Read)
    }
}

template <class T>
void Read(const nlohmann::json& j, const char* key, T& field) {
    if (!j.is_object()) Refuse(j, "record is not an object");
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    T value = field;
    ReadValue(*it, key, value);
    field = std::move(value);
}

}  // namespace qv::json_fields

// The JSON form of a plain record whose keys are its field names: writes every field, and reads the present
// ones with Read above.
//   QV_JSON_RECORD(Promo, isEnabled, PromoCoins, PromoCode)
#define QV_JSON_READ_FIELD(field) ::qv::json_fields::Read(nlohmann_json_j, #field, nlohmann_json_t.field);
#define QV_JSON_RECORD(Type, ...)                                                  \
    void to_json(nlohmann::json& nlohmann_json_j, const Type& nlohmann_json_t) {   \
        nlohmann_json_j = nlohmann::json::object();                                \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))   \
    }                                                                              \
    void from_json(const nlohmann::json& nlohmann_json_j, Type& nlohmann_json_t) { \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(QV_JSON_READ_FIELD, __VA_ARGS__)) \
    }
