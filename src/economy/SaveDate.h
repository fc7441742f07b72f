#pragma once
// The menu's free-vehicle popup and the five waiting-time unlocks. At its first start the component fixes,
// for each of five vehicles, the local date and time at which it becomes free (never moved afterwards);
// every frame it shows the countdowns, or "CLAIM" with a badge once a wait is over. The showroom reads
// the same deadlines through the Get... functions.
#include <array>
#include <string>
#include <vector>

#include "economy/TimeSpan.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

class SaveDate : public qv::Component {
public:
    struct Timer {
        const char* key;
        TimeSpan wait;
        const char* vehicle;  // the vehicle the showroom frees when the wait is over
    };
    // In the order of the countdown slots.
    static const std::array<Timer, 5> Timers;

    // Scene references: the five countdown texts (slots 0 to 4), the popup, the badge on its button, and the
    // menu's language popup and loading indicator (a claim hides and shows them).
    std::vector<qv::Ref<qv::Text>> _timerDispplay_txt;
    qv::Ref<qv::GameObject> _freeVehicle_popup;
    qv::Ref<qv::GameObject> _exclamationmark;
    qv::Ref<qv::GameObject> LanguagePopUp;
    qv::Ref<qv::GameObject> Loading;

    void Start() override;
    void Update() override;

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

    // Button handlers.
    void FreeVehicle_open();
    void backBtn();
    void ToiletVehicle_Claimed();
    void Skartboard_Claimed();
    void Jcb_Claimed();
    void GoKart_Claimed();
    void Dashcar_Claimed();

private:
    static void SaveTimer(int slot);
    static TimeSpan TimeLeft(int slot);
    void Claim();
};
