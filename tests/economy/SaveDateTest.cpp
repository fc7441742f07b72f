/*
 * Drives the five launch timers of SaveDate from stored deadline to countdown label, and then the
 * popup and claim handlers. The clock is the fixture's `now`, read through DeviceClock, so a test
 * moves time by assigning it and then runs a frame to refresh the labels. Deadlines are stored as
 * local time with an offset, which is why the time zone is fixed as well. OpenMenu must run before
 * anything that uses saveDate, because it finds that object in the loaded scene.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "economy/AudioHooks.h"
#include "economy/DeviceClock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/PlayerPrefs.h"
#include "showroom/SaveDate.h"
#include "support/TestApp.h"

using namespace std::chrono;
using qv::PlayerPrefs;

namespace {

// Runs a test in a chosen time zone and puts the process's zone back afterwards.
class ZoneScope {
public:
    // The old value is copied before setenv runs, because the pointer from getenv may not survive
    // a change to the environment. tzset makes the C library take up the new zone.
    explicit ZoneScope(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    // A variable that was not set before is removed again instead of being left with a value.
    // Scopes nest: leaving a Berlin scope brings back the fixture's UTC.
    ~ZoneScope() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

struct TimerRow {
    const char* key;
    TimeSpan (*timeLeft)();
    TimeSpan wait;
};
// TimeSpan takes hours, minutes and seconds with three arguments, and days first with four.
const TimerRow kTimers[] = {
    {"launchtimer_mins", &SaveDate::GetMinToUnlockTimeDiff, TimeSpan(0, 10, 0)},
    {"launchtimer", &SaveDate::GetHoursToUnlock, TimeSpan(2, 0, 0)},
    {"launchtimer_3days", &SaveDate::Get_threedays_ToUnlock, TimeSpan(3, 0, 0, 0)},
    {"launchtimer_7days", &SaveDate::Get_sevendays_ToUnlock, TimeSpan(7, 0, 0, 0)},
    {"launchtimer_10days", &SaveDate::Get_ten_days_ToUnlock, TimeSpan(10, 0, 0, 0)},
};

class SaveDateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads `now` at every call, so a later assignment takes effect without a new
        // SetSource. It holds `this`, so TearDown has to remove it before the fixture is
        // destroyed.
        DeviceClock::SetSource([this] { return now; });
    }
    void TearDown() override { DeviceClock::SetSource(nullptr); }
    void OpenMenu() {
        app.engine().LoadSceneNow("menu");
        app.Frame();
        saveDate = qv::FindObjectOfType<SaveDate>();
        ASSERT_NE(saveDate, nullptr);
    }
    qv::Text& Countdown(int slot) { return *saveDate->_timerDispplay_txt.at(slot).get(); }
    qv::GameObject& Badge() { return *saveDate->_exclamationmark.get(); }

    // Declared before app, so UTC is in force from before the app is built until after it is
    // destroyed.
    ZoneScope zone{"UTC"};
    qv::test::TestApp app;
    DeviceClock::TimePoint start = sys_days{2024y / June / 12} + 12h;
    DeviceClock::TimePoint now = start;
    SaveDate* saveDate = nullptr;
};

TEST_F(SaveDateTest, TheFirstMenuVisitFixesTheFiveDeadlines) {
    for (const auto& t : kTimers) EXPECT_FALSE(PlayerPrefs::HasKey(t.key)) << t.key;
    OpenMenu();
    EXPECT_EQ(PlayerPrefs::GetString("launchtimer_mins"), "06/12/2024 12:10:00 +00:00");
    EXPECT_EQ(PlayerPrefs::GetString("launchtimer_10days"), "06/22/2024 12:00:00 +00:00");
    for (const auto& t : kTimers) {
        SCOPED_TRACE(t.key);
        // Reading the text back must give the exact moment, and as `now` has not moved, the time
        // left equals the full wait.
        EXPECT_EQ(DeviceClock::FromLocalText(PlayerPrefs::GetString(t.key)),
                  start + duration_cast<system_clock::duration>(t.wait.ToDuration()));
        EXPECT_EQ(t.timeLeft(), t.wait);
    }
}

TEST_F(SaveDateTest, LaterVisitsNeverMoveADeadline) {
    OpenMenu();
    std::vector<std::string> fixed;
    for (const auto& t : kTimers) fixed.push_back(PlayerPrefs::GetString(t.key));

    // Three hours on, neither a second visit nor a direct save call may rewrite a deadline. The
    // ten-minute timer then reads -2 h 50 min, so the time left is not cut off at zero.
    now = start + 3h;
    app.engine().LoadSceneNow("menu");
    app.Frames(2);
    SaveDate::SaveMinToUnlockTime();
    SaveDate::Save10daysToUnlockTime();
    for (size_t i = 0; i < std::size(kTimers); ++i) {
        SCOPED_TRACE(kTimers[i].key);
        EXPECT_EQ(PlayerPrefs::GetString(kTimers[i].key), fixed[i]);
        EXPECT_EQ(kTimers[i].timeLeft(), kTimers[i].wait - TimeSpan(3, 0, 0));
    }
}

TEST_F(SaveDateTest, AnEmptyOrUnreadableDeadlineIsSetAtTheNextStart) {
    PlayerPrefs::SetString("launchtimer_mins", "");
    PlayerPrefs::SetString("launchtimer", "garbage");
    // This text is readable even without an offset and is kept: from 12 June 12:00 to 13 June
    // 08:00 leaves 20 hours, not a new three days.
    PlayerPrefs::SetString("launchtimer_3days", "06/13/2024 08:00:00");
    OpenMenu();
    EXPECT_EQ(SaveDate::GetMinToUnlockTimeDiff(), TimeSpan(0, 10, 0));
    EXPECT_EQ(SaveDate::GetHoursToUnlock(), TimeSpan(2, 0, 0));
    EXPECT_EQ(SaveDate::Get_threedays_ToUnlock(), TimeSpan(20, 0, 0));
}

TEST_F(SaveDateTest, ATimerNotSetReadsAsTheLargestSpanAndNeverClaims) {
    for (const auto& t : kTimers) EXPECT_EQ(t.timeLeft(), TimeSpan::MaxValue) << t.key;
    // The largest span is 10675199 days, 2 h, 48 min and 5 s. Slots 0 and 1 leave out the days, so
    // only the later slots show the full figure.
    EXPECT_EQ(SaveDate::CountdownText(0, TimeSpan::MaxValue), "02h : 48m : 05s");
    EXPECT_EQ(SaveDate::CountdownText(1, TimeSpan::MaxValue), "02h : 48m : 05s");
    for (int slot = 2; slot < 5; ++slot)
        EXPECT_EQ(SaveDate::CountdownText(slot, TimeSpan::MaxValue), "10675199d : 02h : 48m : 05s");
}

TEST_F(SaveDateTest, CountdownTexts) {
    struct Case {
        int slot;
        TimeSpan left;
        const char* text;
    };
    // The text is made from whole parts, so half a second has nothing left to show and claims at
    // once. Slot 1 counts the hours too, so exactly one hour still runs there. -25.5 hours has the
    // parts -1 d, -1 h and -30 min and claims as well.
    const Case cases[] = {
        {0, TimeSpan(0, 9, 5), "00h : 09m : 05s"},
        {0, TimeSpan(0, 0, 1), "00h : 00m : 01s"},
        {0, TimeSpan::FromSeconds(0.5), "CLAIM"},
        {0, TimeSpan::Zero, "CLAIM"},
        {0, TimeSpan(0, 0, -1), "CLAIM"},
        {0, TimeSpan(1, 0, 0), "CLAIM"},  // slot 0 reads minutes and seconds only
        {1, TimeSpan(1, 0, 0), "01h : 00m : 00s"},
        {1, TimeSpan(1, 59, 59), "01h : 59m : 59s"},
        {1, TimeSpan::Zero, "CLAIM"},
        {1, TimeSpan::FromHours(-25.5), "CLAIM"},
        {2, TimeSpan(2, 23, 59, 58), "02d : 23h : 59m : 58s"},
        {2, TimeSpan(1, 0, 0, 0), "01d : 00h : 00m : 00s"},
        {3, TimeSpan(0, 0, 0, 1), "00d : 00h : 00m : 01s"},
        {4, TimeSpan(10, 0, 0, 0), "10d : 00h : 00m : 00s"},
        {4, TimeSpan(-1, 0, 0, 0), "CLAIM"},
        {3, TimeSpan::Zero, "CLAIM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveDate::CountdownText(c.slot, c.left), c.text) << "slot " << c.slot;
}

TEST_F(SaveDateTest, SlotZeroClaimsWhenItsMinutesAndSecondsReachZeroAndTheBadgeStays) {
    OpenMenu();
    EXPECT_EQ(Countdown(0).text, "00h : 10m : 00s");
    EXPECT_EQ(Countdown(1).text, "02h : 00m : 00s");
    EXPECT_EQ(Countdown(2).text, "03d : 00h : 00m : 00s");
    EXPECT_FALSE(Badge().activeSelf());

    now = start + 9min + 59s;
    app.Frame();
    EXPECT_EQ(Countdown(0).text, "00h : 00m : 01s");
    EXPECT_FALSE(Badge().activeSelf());

    now = start + 10min;
    app.Frame();
    EXPECT_EQ(Countdown(0).text, "CLAIM");
    EXPECT_EQ(Countdown(1).text, "01h : 50m : 00s");
    EXPECT_TRUE(Badge().activeSelf());

    now = start;  // the device clock is set back: the countdown runs again, the badge stays
    app.Frame();
    EXPECT_EQ(Countdown(0).text, "00h : 10m : 00s");
    EXPECT_TRUE(Badge().activeSelf());

    // Ten days end the longest timer. Slot 0 is by then at -9 d 23 h 50 min, whose minutes are
    // -50, so it still claims.
    now = start + 10 * 24h;
    app.Frame();
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(Countdown(slot).text, "CLAIM") << slot;
}

TEST_F(SaveDateTest, WaitsAreRealTimeAcrossASummerTimeChange) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no zone data";
    // Must come before OpenMenu, which writes the deadlines with the offset of the current zone.
    ZoneScope berlin("Europe/Berlin");
    // Friday 29 March 2024, 12:00 in Berlin (UTC+1); the clocks go forward on Sunday the 31st.
    now = sys_days{2024y / March / 29} + 11h;
    OpenMenu();
    EXPECT_EQ(PlayerPrefs::GetString("launchtimer_mins"), "03/29/2024 12:10:00 +01:00");
    // 72 hours from 11:00 UTC end at 11:00 UTC on 1 April, which is 13:00 in Berlin by then, not
    // 12:00.
    EXPECT_EQ(PlayerPrefs::GetString("launchtimer_3days"), "04/01/2024 13:00:00 +02:00");
    EXPECT_EQ(SaveDate::Get_threedays_ToUnlock(), TimeSpan(3, 0, 0, 0));
    now += 72h;
    EXPECT_EQ(SaveDate::Get_threedays_ToUnlock(), TimeSpan::Zero);
}

TEST_F(SaveDateTest, ADeadlineInTheRepeatedHourCountsFromTheMomentItWasSet) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no zone data";
    ZoneScope berlin("Europe/Berlin");
    // Sunday 27 October 2024, 02:25 summer time (00:25 UTC): the ten-minute deadline, 02:35, falls in the
    // hour that the clocks go back through and occurs twice.
    now = sys_days{2024y / October / 27} + 25min;
    OpenMenu();
    // The offset ties the text to 00:35 UTC. Read as winter time, 02:35 would be 01:35 UTC and
    // leave 70 minutes instead of 10.
    EXPECT_EQ(PlayerPrefs::GetString("launchtimer_mins"), "10/27/2024 02:35:00 +02:00");
    EXPECT_EQ(SaveDate::GetMinToUnlockTimeDiff(), TimeSpan(0, 10, 0));
    // The same local time an hour later, in winter time, is another moment.
    EXPECT_EQ(DeviceClock::FromLocalText("10/27/2024 02:35:00 +01:00"),
              sys_days{2024y / October / 27} + 95min);
}

TEST_F(SaveDateTest, DeadlineTextsWithAndWithoutOffset) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no zone data";
    ZoneScope berlin("Europe/Berlin");
    const auto noonUtc = sys_days{2024y / June / 12} + 12h;
    // The first four rows name one moment: 14:00 at +02:00, or 07:30 at -04:30, is 12:00 UTC. The
    // first has no offset and relies on the Berlin zone set above. The others must give nullopt
    // for a one-digit hour, an hour of 19, or a wrong or blank sign.
    struct Row {
        const char* text;
        std::optional<DeviceClock::TimePoint> moment;
    } rows[] = {
        {"06/12/2024 14:00:00", noonUtc},  // earlier versions: local time
        {"06/12/2024 14:00:00 +02:00", noonUtc},
        {"06/12/2024 12:00:00 +00:00", noonUtc},
        {"06/12/2024 07:30:00 -04:30", noonUtc},
        {"06/12/2024 14:00:00 +2:00", std::nullopt},
        {"06/12/2024 14:00:00 +19:00", std::nullopt},
        {"06/12/2024 14:00:00 *02:00", std::nullopt},
        {"06/12/2024 14:00:00  02:00", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        auto got = DeviceClock::FromLocalText(row.text);
        ASSERT_EQ(got.has_value(), row.moment.has_value());
        if (got) {
            EXPECT_EQ(*got, *row.moment);
        }
    }
}

TEST_F(SaveDateTest, ThePopupOpensAndCloses) {
    OpenMenu();
    auto& popup = *saveDate->_freeVehicle_popup.get();
    EXPECT_FALSE(popup.activeSelf());
    saveDate->FreeVehicle_open();
    EXPECT_TRUE(popup.activeSelf());
    saveDate->backBtn();
    EXPECT_FALSE(popup.activeSelf());
}

TEST_F(SaveDateTest, EachClaimHidesThePopupsAndLoadsTheShowroom) {
    // Plain functions rather than pointers to members: a table of those crashed the sanitizer build (GCC 12).
    void (*const claims[])(SaveDate&) = {
        [](SaveDate& s) { s.ToiletVehicle_Claimed(); }, [](SaveDate& s) { s.Skartboard_Claimed(); },
        [](SaveDate& s) { s.Jcb_Claimed(); }, [](SaveDate& s) { s.GoKart_Claimed(); },
        [](SaveDate& s) { s.Dashcar_Claimed(); }};
    for (auto claim : claims) {
        // The previous claim left the showroom loaded, so every pass returns to the menu and
        // fetches saveDate again.
        OpenMenu();
        struct Sounds : AudioHooks {
            int clicks = 0;
            // Starts empty, so the comparison with true below also fails when SetMusicMuted was
            // never called.
            std::optional<bool> muted;
            void ButtonClick() override { ++clicks; }
            void SetMusicMuted(bool m) override { muted = m; }
        } sounds;
        // Declared after sounds, so it is destroyed before the object it was given.
        auto installed = qv::ScopedService<AudioHooks>::Install(sounds);
        // Both popups are opened first, otherwise the checks that the claim hides them would prove
        // nothing.
        saveDate->LanguagePopUp->SetActive(true);
        saveDate->FreeVehicle_open();

        claim(*saveDate);
        EXPECT_FALSE(saveDate->LanguagePopUp->activeSelf());
        EXPECT_FALSE(saveDate->_freeVehicle_popup->activeSelf());
        EXPECT_TRUE(saveDate->Loading->activeSelf());
        EXPECT_EQ(sounds.clicks, 1);
        EXPECT_EQ(sounds.muted, true);
        EXPECT_EQ(qv::SceneManager::GetActiveScene().name(), "menu");  // a load takes effect next frame
        app.Frame();
        EXPECT_EQ(qv::SceneManager::GetActiveScene().name(), "VehicleSelection");
        EXPECT_EQ(qv::SceneManager::GetActiveScene().buildIndex(), 2);
    }
}

// This test installs no AudioHooks, so the claim has to get by without the click and the mute.
TEST_F(SaveDateTest, AClaimWithoutTheSoundPlayerStillLoadsTheShowroom) {
    OpenMenu();
    saveDate->ToiletVehicle_Claimed();
    app.Frame();
    EXPECT_EQ(qv::SceneManager::GetActiveScene().name(), "VehicleSelection");
}

}  // namespace
