#pragma once

#include <string>

namespace quorvanta::server {

// The lower-case hex SHA-256 of a player's key: what the stores keep in place of the key, on every engine
// alike, so a database moved from one engine to the other still checks the same keys.
std::string Sha256Hex(const std::string& text);

}  // namespace quorvanta::server
