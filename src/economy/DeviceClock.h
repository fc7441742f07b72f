#pragma once
// The device's clock as the waiting-time unlocks and the daily bonus see it. The source is replaceable
// so that tests (and tools) can set the date; local-time texts use the device's time zone.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

class DeviceClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Source = std::function<TimePoint()>;

    // The present moment from the current source (the system clock unless replaced).
    static TimePoint Now();
    // An empty source restores the system clock.
    static void SetSource(Source source);

    // Local date and time in the invariant form MM/dd/yyyy HH:mm:ss followed by the offset from UTC
    // (" +01:00"; sub-seconds dropped), so that a time in the hour that occurs twice is still one moment.
    static std::string ToLocalText(TimePoint t);
    // Reads a text of that form; nothing when it is not one. A text without the offset (as earlier
    // versions wrote) reads as local time; one that occurs twice reads with the offset the C library picks.
    static std::optional<TimePoint> FromLocalText(const std::string& text);

private:
    static Source& source();
};
