/*
 * Builds zone-less date-times from calendar parts and formats them as text; Now passes the local
 * clock's parts through the same FromParts and then adds the fraction of a second, which tm cannot
 * hold.
 */
#include "plugin/core/DateTime.h"

#include <cstdio>
#include <ctime>

namespace qv::DateTimes {
using namespace std::chrono;

DateTime MinValue() {
    return DateTime(local_days(year(1) / January / 1).time_since_epoch());
}

DateTime Now() {
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    auto sub = duration_cast<microseconds>(now.time_since_epoch()) % seconds(1);
    // The remainder is negative for a clock set before 1970, so a second is added to bring it back
    // into range.
    if (sub < microseconds(0)) sub += seconds(1);
    auto dt = FromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return *dt + sub;
}

std::optional<DateTime> FromParts(int y, int mo, int d, int h, int mi, int s) {
    if (y < 1 || y > 9999 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // ok() knows month lengths and leap years: 29 February passes for 2024 and fails for 2023.
    if (mo < 1 || mo > 12 || d < 1 || !ymd.ok()) return std::nullopt;
    return DateTime(local_days(ymd).time_since_epoch() + hours(h) + minutes(mi) + seconds(s));
}

std::string ToString(DateTime t) {
    // floor rounds down before 1970 too: one second before that epoch gives 12/31/1969 23:59:59,
    // not a negative time.
    auto day = floor<days>(t);
    year_month_day ymd{day};
    hh_mm_ss hms{floor<seconds>(t - day)};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

}  // namespace qv::DateTimes
