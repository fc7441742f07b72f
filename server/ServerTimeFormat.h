#pragma once

#include <ctime>
#include <string>

namespace quorvanta::server {

// The body of "/time.php": day-month-year#hour:minute:second as plain decimal integers
// (7-3-2024#18:05:09), which the game splits at "#", "-" and ":".
class ServerTimeFormat {
public:
    static std::string Format(const std::tm& localTime);
    // The server's local time now.
    static std::string Now();
};

}  // namespace quorvanta::server
