/*
 * Writes and reads the day stamps that decide whether a house-ad file is out of date. The parsers
 * walk the text with a shared position that the small helpers advance past what they accept, and
 * the first mismatch gives an empty result. ParseStored picks a parser by the separator it finds,
 * and DaysBefore turns two stamps into an age in days.
 */
#include "plugin/promotion/HouseAdDate.h"

#include <cctype>

namespace qv::HouseAdDate {
namespace {

// Reads exactly `digits` decimal digits at `pos`.
std::optional<int> Digits(const std::string& s, size_t& pos, size_t digits) {
    // On any failure pos stays where it was. For "2024-05" at position 0 with four digits, the
    // result is 2024 and pos becomes 4.
    if (pos + digits > s.size()) return std::nullopt;
    int v = 0;
    for (size_t i = 0; i < digits; ++i) {
        char c = s[pos + i];
        // The cast matters because std::isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    pos += digits;
    return v;
}

// One or two digits (the general parser takes 1/5/2024 as well as 01/05/2024).
std::optional<int> ShortNumber(const std::string& s, size_t& pos) {
    // Stops after two digits: "123/" yields 12 and leaves the "3", so the caller's check for "/"
    // then fails.
    size_t start = pos;
    int v = 0;
    while (pos < s.size() && pos - start < 2 && std::isdigit(static_cast<unsigned char>(s[pos])))
        v = v * 10 + (s[pos++] - '0');
    if (pos == start) return std::nullopt;
    return v;
}

bool Expect(const std::string& s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

std::string Trim(const std::string& s) {
    // A text of blanks alone has no first character to keep and becomes empty, which the parsers
    // then refuse.
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// HH:mm[:ss] from pos to the end.
bool ReadTime(const std::string& s, size_t& pos, int& h, int& mi, int& sec) {
    // "7:05" gives 7, 5 and 0 seconds; "7:05:" fails because two digits must follow the second
    // colon. The outputs may already be set when false is returned, so callers must drop them.
    auto hh = ShortNumber(s, pos);
    if (!hh || !Expect(s, pos, ':')) return false;
    auto mm = Digits(s, pos, 2);
    if (!mm) return false;
    h = *hh;
    mi = *mm;
    sec = 0;
    if (pos < s.size()) {
        if (!Expect(s, pos, ':')) return false;
        auto ss = Digits(s, pos, 2);
        if (!ss) return false;
        sec = *ss;
    }
    return pos == s.size();
}

}  // namespace

DateTime Today() {
    // Cutting off the time of day makes the difference between two stamps a whole number of days.
    return std::chrono::floor<std::chrono::days>(DateTimes::Now());
}

std::string TodayText() {
    return DateTimes::ToString(Today());
}

// Every field has a fixed width, so "05/01/2024 00:00:00" is read but "5/1/2024" fails at the
// first field. Blanks around the text are not trimmed here.
std::optional<DateTime> ParseExact(const std::string& text) {
    size_t pos = 0;
    auto mo = Digits(text, pos, 2);
    if (!mo || !Expect(text, pos, '/')) return std::nullopt;
    auto d = Digits(text, pos, 2);
    if (!d || !Expect(text, pos, '/')) return std::nullopt;
    auto y = Digits(text, pos, 4);
    if (!y || !Expect(text, pos, ' ')) return std::nullopt;
    auto h = Digits(text, pos, 2);
    if (!h || *h > 12 || !Expect(text, pos, ':')) return std::nullopt;
    auto mi = Digits(text, pos, 2);
    if (!mi || !Expect(text, pos, ':')) return std::nullopt;
    auto sec = Digits(text, pos, 2);
    if (!sec || pos != text.size()) return std::nullopt;
    return DateTimes::FromParts(*y, *mo, *d, *h, *mi, *sec);
}

std::optional<DateTime> ParseGeneral(const std::string& raw) {
    const std::string text = Trim(raw);
    size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    // A slash means the month comes first; without one the year must come first. Both branches
    // fill the same variables, and the time stays 00:00:00 when the text ends after the date.
    if (text.find('/') != std::string::npos) {
        auto m = ShortNumber(text, pos);
        if (!m || !Expect(text, pos, '/')) return std::nullopt;
        auto dd = ShortNumber(text, pos);
        if (!dd || !Expect(text, pos, '/')) return std::nullopt;
        auto yy = Digits(text, pos, 4);
        if (!yy) return std::nullopt;
        mo = *m, d = *dd, y = *yy;
        if (pos < text.size()) {
            if (!Expect(text, pos, ' ')) return std::nullopt;
            if (!ReadTime(text, pos, h, mi, sec)) return std::nullopt;
        }
    } else {
        auto yy = Digits(text, pos, 4);
        if (!yy || !Expect(text, pos, '-')) return std::nullopt;
        auto m = ShortNumber(text, pos);
        if (!m || !Expect(text, pos, '-')) return std::nullopt;
        auto dd = ShortNumber(text, pos);
        if (!dd) return std::nullopt;
        y = *yy, mo = *m, d = *dd;
        if (pos < text.size()) {
            if (text[pos] != ' ' && text[pos] != 'T') return std::nullopt;
            ++pos;
            if (!ReadTime(text, pos, h, mi, sec)) return std::nullopt;
        }
    }
    return DateTimes::FromParts(y, mo, d, h, mi, sec);
}

std::optional<DateTime> ParseStored(const std::string& text) {
    if (text.find('/') != std::string::npos) return ParseExact(text);
    if (text.find('-') != std::string::npos) return ParseGeneral(text);
    return std::nullopt;
}

double DaysBefore(DateTime today, DateTime date) {
    // The ratio makes one unit 86400 seconds, so 36 hours give 1.5; a date later than today gives
    // a negative number.
    return std::chrono::duration<double, std::ratio<86400>>(today - date).count();
}

}  // namespace qv::HouseAdDate
