/*
 * Converts the saved game record to and from JSON without losing members it does not know:
 * FromJson reads four known fields strictly and keeps the rest in otherMembers, and ToJson starts
 * from that rest and writes the four over it. One bad known field rejects the whole record.
 */
#include "plugin/core/GameData.h"

#include <climits>
#include <cstdint>

#include "platform/storage/BoundedJson.h"

namespace {

using nlohmann::json;

template <class T>
bool ReadMember(const json& j, const char* key, T& field) {
    auto it = j.find(key);
    // Absent or null leaves the field's default, so a record lacking some fields still loads.
    if (it == j.end() || it->is_null()) return true;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return false;
    } else if constexpr (std::is_same_v<T, int>) {
        // A number written as 3.0 is refused, as it parses as floating point.
        if (!it->is_number_integer()) return false;
        // Out of the int range is as unreadable as a wrong kind; get_to would narrow it silently.
        if (it->is_number_unsigned()
                ? it->get<std::uint64_t>() > INT_MAX
                : (it->get<std::int64_t>() < INT_MIN || it->get<std::int64_t>() > INT_MAX))
            return false;
    } else {
        if (!it->is_array()) return false;
        for (auto& e : *it)
            if (!e.is_string()) return false;
    }
    it->get_to(field);
    return true;
}

}  // namespace

std::string GameData::ToJson() const {
    json j = otherMembers.is_object() ? otherMembers : json::object();
    j["isRated"] = isRated;
    j["isPromoCodeApplied"] = isPromoCodeApplied;
    j["miniMoregames"] = miniMoregames;
    j["miniMoregamesVersion"] = miniMoregamesVersion;
    // dump throws if a string is not valid UTF-8.
    return j.dump();
}

std::optional<GameData> GameData::FromJson(const std::string& text) {
    // Bounded: a record nested past the limit would overflow the stack when it is saved again.
    json j = qv::BoundedJson::Parse(text);
    if (!j.is_object()) return std::nullopt;
    GameData data;
    if (!ReadMember(j, "isRated", data.isRated) ||
        !ReadMember(j, "isPromoCodeApplied", data.isPromoCodeApplied) ||
        !ReadMember(j, "miniMoregames", data.miniMoregames) ||
        !ReadMember(j, "miniMoregamesVersion", data.miniMoregamesVersion))
        return std::nullopt;
    // Taken out so that otherMembers holds only unknown members and no second copy of the four.
    for (const char* known : {"isRated", "isPromoCodeApplied", "miniMoregames", "miniMoregamesVersion"})
        j.erase(known);
    data.otherMembers = std::move(j);
    return data;
}
