#include "economy/SaveDate.h"

#include <cstdio>

#include "economy/AudioHooks.h"
#include "economy/DeviceClock.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/PlayerPrefs.h"

using qv::PlayerPrefs;

const std::array<SaveDate::Timer, 5> SaveDate::Timers = {{
    {"launchtimer_mins", TimeSpan(0, 10, 0), "Toilet"},
    {"launchtimer", TimeSpan(2, 0, 0), "SkateBoard"},
    {"launchtimer_3days", TimeSpan(3, 0, 0, 0), "JCB"},
    {"launchtimer_7days", TimeSpan(7, 0, 0, 0), "GoKarting"},
    {"launchtimer_10days", TimeSpan(10, 0, 0, 0), "DashingCar"},
}};

void SaveDate::SaveTimer(int slot) {
    const Timer& t = Timers[slot];
    std::string stored = PlayerPrefs::GetString(t.key, "");
    if (!stored.empty()) {
        if (DeviceClock::FromLocalText(stored)) return;
        // Only this component writes these keys; a text it cannot read would lock the vehicle for good.
        qv::Debug::LogWarning(std::string("Unreadable unlock time under ") + t.key + " (" + stored +
                              "); set anew");
    }
    auto deadline = DeviceClock::Now() +
                    std::chrono::duration_cast<std::chrono::system_clock::duration>(t.wait.ToDuration());
    PlayerPrefs::SetString(t.key, DeviceClock::ToLocalText(deadline));
}

TimeSpan SaveDate::TimeLeft(int slot) {
    std::string stored = PlayerPrefs::GetString(Timers[slot].key, "");
    if (stored.empty()) return TimeSpan::MaxValue;
    auto deadline = DeviceClock::FromLocalText(stored);
    if (!deadline) return TimeSpan::MaxValue;
    return TimeSpan::FromDuration(*deadline - DeviceClock::Now());
}

void SaveDate::SaveMinToUnlockTime() {
    SaveTimer(0);
}
void SaveDate::SaveHoursToUnlockTime() {
    SaveTimer(1);
}
void SaveDate::Save3daysToUnlockTime() {
    SaveTimer(2);
}
void SaveDate::Save7daysToUnlockTime() {
    SaveTimer(3);
}
void SaveDate::Save10daysToUnlockTime() {
    SaveTimer(4);
}

TimeSpan SaveDate::GetMinToUnlockTimeDiff() {
    return TimeLeft(0);
}
TimeSpan SaveDate::GetHoursToUnlock() {
    return TimeLeft(1);
}
TimeSpan SaveDate::Get_threedays_ToUnlock() {
    return TimeLeft(2);
}
TimeSpan SaveDate::Get_sevendays_ToUnlock() {
    return TimeLeft(3);
}
TimeSpan SaveDate::Get_ten_days_ToUnlock() {
    return TimeLeft(4);
}

std::string SaveDate::CountdownText(int slot, TimeSpan r) {
    bool running;
    if (slot == 0)
        running = r.Minutes() > 0 || r.Seconds() > 0;
    else if (slot == 1)
        running = r.Hours() > 0 || r.Minutes() > 0 || r.Seconds() > 0;
    else
        running = r.Days() > 0 || r.Hours() > 0 || r.Minutes() > 0 || r.Seconds() > 0;
    if (!running) return ClaimText;
    char buf[64];
    if (slot <= 1)
        std::snprintf(buf, sizeof buf, "%02dh : %02dm : %02ds", r.Hours(), r.Minutes(), r.Seconds());
    else
        std::snprintf(buf, sizeof buf, "%02dd : %02dh : %02dm : %02ds", r.Days(), r.Hours(), r.Minutes(),
                      r.Seconds());
    return buf;
}

void SaveDate::Start() {
    SaveMinToUnlockTime();
    SaveHoursToUnlockTime();
    Save3daysToUnlockTime();
    Save7daysToUnlockTime();
    Save10daysToUnlockTime();
}

void SaveDate::Update() {
    for (int slot = 0; slot < static_cast<int>(Timers.size()); ++slot) {
        std::string text = CountdownText(slot, TimeLeft(slot));
        if (text == ClaimText)
            if (auto* badge = _exclamationmark.get()) badge->SetActive(true);
        if (slot < static_cast<int>(_timerDispplay_txt.size()))
            if (auto* label = _timerDispplay_txt[slot].get()) label->text = text;
    }
}

void SaveDate::FreeVehicle_open() {
    if (auto* popup = _freeVehicle_popup.get()) popup->SetActive(true);
}

void SaveDate::backBtn() {
    if (auto* popup = _freeVehicle_popup.get()) popup->SetActive(false);
}

void SaveDate::Claim() {
    if (auto* p = LanguagePopUp.get()) p->SetActive(false);
    if (auto* p = _freeVehicle_popup.get()) p->SetActive(false);
    AudioHooks::PlayButtonClick();
    qv::SceneManager::LoadScene("VehicleSelection");
    if (auto* l = Loading.get()) l->SetActive(true);
    AudioHooks::MuteMusic();
}

void SaveDate::ToiletVehicle_Claimed() {
    Claim();
}
void SaveDate::Skartboard_Claimed() {
    Claim();
}
void SaveDate::Jcb_Claimed() {
    Claim();
}
void SaveDate::GoKart_Claimed() {
    Claim();
}
void SaveDate::Dashcar_Claimed() {
    Claim();
}
