#pragma once
// The day stamps of the house-ad files: written as today's local date at midnight in the invariant general
// form (MM/dd/yyyy 00:00:00) and read back in that form or as an ISO date.
#include <optional>
#include <string>

#include "plugin/core/DateTime.h"

namespace qv::HouseAdDate {

// Today's local date at midnight.
DateTime Today();
// Today() as the stored text.
std::string TodayText();
// The exact pattern MM/dd/yyyy hh:mm:ss (the hour 00 to 12, as the stored midnight is written).
std::optional<DateTime> ParseExact(const std::string& text);
// The general parser: MM/dd/yyyy with an optional time, or yyyy-MM-dd with an optional time after a blank
// or a "T" (HH:mm or HH:mm:ss).
std::optional<DateTime> ParseGeneral(const std::string& text);
// The menu picture's reading rule: a text with "/" by the exact pattern, else one with "-" by the general
// parser; anything else (or a text that does not parse) is unreadable.
std::optional<DateTime> ParseStored(const std::string& text);
// (today - date) in days, fraction included.
double DaysBefore(DateTime today, DateTime date);

}  // namespace qv::HouseAdDate
