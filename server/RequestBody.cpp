/*
 * Checks request input without throwing: the JSON overload of IsToken tests the type and passes
 * the string to the character check, while ParseObject's callback discards values below the depth
 * limit.
 */
#include "server/RequestBody.h"

namespace quorvanta::server {

bool IsToken(std::string_view s, std::size_t maxLength) {
    if (s.empty() || s.size() > maxLength) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_'))
            return false;
    return true;
}

bool IsToken(const nlohmann::json& v, std::size_t maxLength) {
    return v.is_string() && IsToken(std::string_view(v.get_ref<const std::string&>()), maxLength);
}

std::optional<nlohmann::json> ParseObject(const std::string& body, int maxDepth, std::string& error) {
    bool tooDeep = false;
    auto j = nlohmann::json::parse(
        body,
        [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > maxDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    // Tested first, because a refusal by the callback only discards values; the result alone could
    // not tell deep input from malformed text.
    if (tooDeep) return error = "nested too deeply", std::nullopt;
    if (!j.is_object()) return error = "not a JSON object", std::nullopt;
    return j;
}

}  // namespace quorvanta::server
