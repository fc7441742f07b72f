#include "economy/DeviceClock.h"

#include <cstdio>
#include <ctime>

using namespace std::chrono;

DeviceClock::Source& DeviceClock::source() {
    static Source s;
    return s;
}

DeviceClock::TimePoint DeviceClock::Now() {
    auto& s = source();
    return s ? s() : system_clock::now();
}

void DeviceClock::SetSource(Source s) {
    source() = std::move(s);
}

std::string DeviceClock::ToLocalText(TimePoint t) {
    std::time_t secs = system_clock::to_time_t(floor<seconds>(t));
    std::tm tm{};
    localtime_r(&secs, &tm);
    // The offset goes with the text: in the hour that occurs twice when the clocks go back, the local time
    // alone does not say which of the two moments it was.
    long offset = tm.tm_gmtoff;
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d %c%02ld:%02ld", tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec, sign, offset / 3600,
                  (offset / 60) % 60);
    return buf;
}

std::optional<DeviceClock::TimePoint> DeviceClock::FromLocalText(const std::string& text) {
    int mo, d, y, h, mi, s, used = 0;
    // "MM/dd/yyyy HH:mm:ss", optionally followed by " +hh:mm" (the offset from UTC at that moment).
    if ((text.size() != 19 && text.size() != 26) ||
        std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &mo, &d, &y, &h, &mi, &s, &used) != 6 ||
        used != 19)
        return std::nullopt;
    year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || !ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
        s > 59)
        return std::nullopt;
    if (text.size() == 26) {
        const char* o = text.c_str() + 19;
        auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (o[0] != ' ' || (o[1] != '+' && o[1] != '-') || !digit(o[2]) || !digit(o[3]) || o[4] != ':' ||
            !digit(o[5]) || !digit(o[6]))
            return std::nullopt;
        int oh = (o[2] - '0') * 10 + (o[3] - '0'), om = (o[5] - '0') * 10 + (o[6] - '0');
        if (oh > 18 || om > 59) return std::nullopt;
        seconds offset = hours(oh) + minutes(om);
        if (o[1] == '-') offset = -offset;
        auto local = sys_days(ymd) + hours(h) + minutes(mi) + seconds(s);
        return time_point_cast<system_clock::duration>(local - offset);
    }
    // A text without offset (written by earlier versions) reads as local time, as it always did.
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;  // let the zone rules say whether summer time applies at that date
    std::time_t secs = std::mktime(&tm);
    if (secs == static_cast<std::time_t>(-1) && !(y == 1969 || y == 1970)) return std::nullopt;
    return system_clock::from_time_t(secs);
}
