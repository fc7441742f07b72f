/*
 * Formats the local time; tm holds months from 0 and years since 1900, so month 2 of year 124
 * prints as 3-2024, while day and hour stay unpadded.
 */
#include "server/ServerTimeFormat.h"

#include <cstdio>

namespace quorvanta::server {

std::string ServerTimeFormat::Format(const std::tm& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%d-%d-%d#%d:%02d:%02d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string ServerTimeFormat::Now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Format(local);
}

}  // namespace quorvanta::server
