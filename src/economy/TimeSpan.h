/*
 * Holds a span as one signed 64-bit tick count, from which every component, total and comparison
 * is computed. Whole units enter through the constructors, fractional ones through FromUnits, and
 * chrono durations through FromDuration, with ToDuration as the way back. Nothing is cached, so
 * the parts cannot disagree with the count.
 */
#pragma once
// A signed length of time in 100-nanosecond ticks. Its components (Days, Hours, Minutes, Seconds) are the
// signed parts of the whole span, not totals: -25.5 h has Days -1, Hours -1, Minutes -30.
#include <chrono>
#include <compare>
#include <cstdint>
#include <limits>

class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
    using Duration = std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>;

    constexpr TimeSpan() = default;
    // Explicit, so that a bare number is not silently taken as ticks.
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    // The argument count decides the meaning of the first one: TimeSpan(2, 0, 0) is two hours,
    // TimeSpan(3, 0, 0, 0) three days.
    constexpr TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds) {}
    // The tick constants are 64-bit, so each product is too: ten days are 8,640,000,000,000 ticks,
    // far beyond an int.
    constexpr TimeSpan(int days, int hours, int minutes, int seconds)
        : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
                 seconds * TicksPerSecond) {}

    // The largest span: 10675199 days, 2 h, 48 min, 5.4775807 s. Stands for "no deadline set".
    static const TimeSpan MaxValue;
    static const TimeSpan MinValue;
    static const TimeSpan Zero;

    // FromUnits rounds to the nearest tick, stops at MinValue or MaxValue when out of range and
    // turns NaN into Zero.
    static TimeSpan FromDays(double d) { return FromUnits(d, TicksPerDay); }
    static TimeSpan FromHours(double h) { return FromUnits(h, TicksPerHour); }
    static TimeSpan FromMinutes(double m) { return FromUnits(m, TicksPerMinute); }
    static TimeSpan FromSeconds(double s) { return FromUnits(s, TicksPerSecond); }
    // Truncates finer durations to whole ticks.
    template <class Rep, class Period>
    static constexpr TimeSpan FromDuration(std::chrono::duration<Rep, Period> d) {
        return TimeSpan(std::chrono::duration_cast<Duration>(d).count());
    }
    constexpr Duration ToDuration() const { return Duration(ticks_); }

    constexpr std::int64_t Ticks() const { return ticks_; }
    // Division truncates toward zero and the remainder keeps the sign of the ticks. For 25.5 h,
    // Days is 1, Hours is 25 % 24 = 1 and Minutes is 1530 % 60 = 30.
    constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }

    // Totals express the whole span in one unit, fraction included: 36 h gives TotalDays 1.5,
    // while Days gives 1.
    constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

    // Plain 64-bit arithmetic without saturation: the result must fit, so MinValue cannot be
    // negated.
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    static TimeSpan FromUnits(double value, std::int64_t ticksPerUnit);
    std::int64_t ticks_ = 0;
};

// Defined after the class because its type is incomplete inside it; inline lets several sources
// include this header.
inline constexpr TimeSpan TimeSpan::MaxValue{std::numeric_limits<std::int64_t>::max()};
inline constexpr TimeSpan TimeSpan::MinValue{std::numeric_limits<std::int64_t>::min()};
inline constexpr TimeSpan TimeSpan::Zero{0};
