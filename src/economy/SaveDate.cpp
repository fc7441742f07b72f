/*
 * Keeps one deadline per row of Timers in the preference store and turns the time left into
 * countdown text. The Save... wrappers go through SaveTimer, which writes the deadline; the Get...
 * wrappers go through TimeLeft, which reads it back and subtracts the present moment. The slot
 * number ties these together, so reordering Timers means changing the wrappers' indices and the
 * slot tests in CountdownText.
 */
#include "economy/SaveDate.h"

#include <cstdio>

#include "economy/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"

using qv::PlayerPrefs;

const std::array<SaveDateTimers::Timer, 5> SaveDateTimers::Timers = {{
    {"launchtimer_mins", TimeSpan(0, 10, 0), "Toilet"},
    {"launchtimer", TimeSpan(2, 0, 0), "SkateBoard"},
    {"launchtimer_3days", TimeSpan(3, 0, 0, 0), "JCB"},
    {"launchtimer_7days", TimeSpan(7, 0, 0, 0), "GoKarting"},
    {"launchtimer_10days", TimeSpan(10, 0, 0, 0), "DashingCar"},
}};

void SaveDateTimers::SaveTimer(int slot) {
    const Timer& t = Timers[slot];
    std::string stored = PlayerPrefs::GetString(t.key, "");
    if (!stored.empty()) {
        // A readable deadline stays even when it has passed, so repeated calls neither extend a
        // wait nor take back a finished one.
        if (DeviceClock::FromLocalText(stored)) return;
        // Only this component writes these keys; a text it cannot read would lock the vehicle for good.
        qv::Debug::LogWarning(std::string("Unreadable unlock time under ") + t.key + " (" + stored +
                              "); set anew");
    }
    auto deadline = DeviceClock::Now() +
                    std::chrono::duration_cast<std::chrono::system_clock::duration>(t.wait.ToDuration());
    PlayerPrefs::SetString(t.key, DeviceClock::ToLocalText(deadline));
}

TimeSpan SaveDateTimers::TimeLeft(int slot) {
    std::string stored = PlayerPrefs::GetString(Timers[slot].key, "");
    // The largest span has positive days, hours, minutes and seconds, so CountdownText shows an
    // unset deadline as running in every slot, not as claimable.
    if (stored.empty()) return TimeSpan::MaxValue;
    auto deadline = DeviceClock::FromLocalText(stored);
    if (!deadline) return TimeSpan::MaxValue;
    return TimeSpan::FromDuration(*deadline - DeviceClock::Now());
}

void SaveDateTimers::SaveMinToUnlockTime() {
    SaveTimer(0);
}
void SaveDateTimers::SaveHoursToUnlockTime() {
    SaveTimer(1);
}
void SaveDateTimers::Save3daysToUnlockTime() {
    SaveTimer(2);
}
void SaveDateTimers::Save7daysToUnlockTime() {
    SaveTimer(3);
}
void SaveDateTimers::Save10daysToUnlockTime() {
    SaveTimer(4);
}

TimeSpan SaveDateTimers::GetMinToUnlockTimeDiff() {
    return TimeLeft(0);
}
TimeSpan SaveDateTimers::GetHoursToUnlock() {
    return TimeLeft(1);
}
TimeSpan SaveDateTimers::Get_threedays_ToUnlock() {
    return TimeLeft(2);
}
TimeSpan SaveDateTimers::Get_sevendays_ToUnlock() {
    return TimeLeft(3);
}
TimeSpan SaveDateTimers::Get_ten_days_ToUnlock() {
    return TimeLeft(4);
}

std::string SaveDateTimers::CountdownText(int slot, TimeSpan r) {
    bool running;
    if (slot == 0)
        running = r.Minutes() > 0 || r.Seconds() > 0;
    else if (slot == 1)
        running = r.Hours() > 0 || r.Minutes() > 0 || r.Seconds() > 0;
    else
        running = r.Days() > 0 || r.Hours() > 0 || r.Minutes() > 0 || r.Seconds() > 0;
    // A passed deadline has no component above zero, and a remainder under one second has only
    // zeros, so with 0.4 s left the slot already reads ClaimText.
    if (!running) return ClaimText;
    char buf[64];
    if (slot <= 1)
        std::snprintf(buf, sizeof buf, "%02dh : %02dm : %02ds", r.Hours(), r.Minutes(), r.Seconds());
    else
        std::snprintf(buf, sizeof buf, "%02dd : %02dh : %02dm : %02ds", r.Days(), r.Hours(), r.Minutes(),
                      r.Seconds());
    return buf;
}
