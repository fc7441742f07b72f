#pragma once
// The checks the server's JSON request bodies share.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace quorvanta::server {

// An identifier: 1 to maxLength letters, digits, "-" and "_".
bool IsToken(std::string_view s, std::size_t maxLength);
// A JSON string holding an identifier.
bool IsToken(const nlohmann::json& v, std::size_t maxLength);

// `body` as one JSON object nested no deeper than `maxDepth` (1: a flat object). Deeper input is refused
// before it is built. On failure `error` says why ("nested too deeply", "not a JSON object").
std::optional<nlohmann::json> ParseObject(const std::string& body, int maxDepth, std::string& error);

}  // namespace quorvanta::server
