#pragma once
// A date and time without time zone, as the server-time text and the device's local clock give it.
#include <chrono>
#include <optional>
#include <string>

namespace qv {

using DateTime = std::chrono::local_time<std::chrono::microseconds>;

namespace DateTimes {
// 0001-01-01 00:00:00, the value of a date-time that was never set.
DateTime MinValue();
// The device's local time now.
DateTime Now();
// Builds a date-time from its parts; nothing when a part is out of range (month 13, 31 April, hour 24...).
std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute, int second);
// The invariant general form MM/dd/yyyy HH:mm:ss.
std::string ToString(DateTime t);
}  // namespace DateTimes

}  // namespace qv
