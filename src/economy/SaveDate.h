#pragma once
// The five waiting-time unlocks: for each of five vehicles, the local date and time at which it becomes
// free, fixed once and never moved afterwards, stored as text under its preference key. The menu's
// free-vehicle popup (SaveDate, a component of the game's screens) fixes them at its first start and shows
// their countdowns; the showroom reads the same deadlines through the Get... functions.
#include <array>
#include <string>

#include "economy/TimeSpan.h"

class SaveDateTimers {
public:
    struct Timer {
        const char* key;
        TimeSpan wait;
        const char* vehicle;  // the vehicle the showroom frees when the wait is over
    };
    // In the order of the countdown slots.
    static const std::array<Timer, 5> Timers;

    // Fix one deadline (now plus its wait) unless it is already set.
    static void SaveMinToUnlockTime();
    static void SaveHoursToUnlockTime();
    static void Save3daysToUnlockTime();
    static void Save7daysToUnlockTime();
    static void Save10daysToUnlockTime();

    // Deadline minus the present local time (negative once passed); TimeSpan::MaxValue while not set.
    static TimeSpan GetMinToUnlockTimeDiff();
    static TimeSpan GetHoursToUnlock();
    static TimeSpan Get_threedays_ToUnlock();
    static TimeSpan Get_sevendays_ToUnlock();
    static TimeSpan Get_ten_days_ToUnlock();

    // The text of countdown slot 0..4 for the time left: "00h : 09m : 05s", "02d : 23h : 59m : 58s" or
    // "CLAIM".
    static std::string CountdownText(int slot, TimeSpan remaining);
    static inline const std::string ClaimText = "CLAIM";

    // Deadline of slot 0..4 minus the present local time; TimeSpan::MaxValue while not set.
    static TimeSpan TimeLeft(int slot);

private:
    static void SaveTimer(int slot);
};
