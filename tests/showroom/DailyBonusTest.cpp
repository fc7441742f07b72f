// The daily bonus in the real showroom: the growing bonus, the 24-hour rule by an injected clock, a time
// that cannot be read, and the Rose and Max conversation in game time.
#include "ShowroomTestSupport.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "showroom/ThirdPersonController.h"
#include "showroom/TypedText.h"

namespace qv {
namespace {

using namespace std::chrono;
using test::ShowroomTest;

// The tests prepare preferences and the injected clock `now` first, then load the scene through
// Open and look at what the bonus made of them.
class DailyBonusTest : public ShowroomTest {
protected:
    // Loads the scene anew on every call, so stored steps and times must be in place before it. A
    // reference from an earlier call must not be used after the next one.
    DailyBonus& Open() {
        Load("VehicleSelection");
        auto* b = DailyBonus::instance.get();
        EXPECT_NE(b, nullptr);
        return *b;
    }
    // A due bonus shows in its trigger zone: the box collider is enabled exactly when the tests
    // expect a claim to be possible.
    static bool Due(DailyBonus& b) { return b.GetComponent<BoxCollider>()->enabled(); }
    // Takes fractions and negative values: 23.99 stores a time 86,364 seconds back, and -5 stores
    // one five hours ahead of `now`.
    void ClaimedHoursAgo(double hours) {
        PlayerPrefs::SetString(
            DailyBonus::TimeKey,
            DeviceClock::ToLocalText(
                now - duration_cast<system_clock::duration>(duration<double, std::ratio<3600>>(hours))));
    }
};

TEST_F(DailyBonusTest, EachClaimPaysTheStepsBonusAndTheStepStopsAtSix) {
    // Step 0 is a first claim with no stored time, steps 1 to 6 have a claim 30 hours old, and 7
    // lies one past the last paying step. Step 2, for example, pays (2 + 1) * 1000 = 3000.
    for (int step = 0; step <= 7; ++step) {
        SCOPED_TRACE(step);
        // The balance is kept in the preferences too. Without this reset the cash of earlier
        // passes would add up and the exact comparisons below would fail.
        PlayerPrefs::DeleteAll();
        bridge.toasts.clear();
        PlayerPrefs::SetInt(DailyBonus::StepKey, step);
        if (step > 0) ClaimedHoursAgo(30);
        auto& bonus = Open();
        EXPECT_TRUE(Due(bonus));
        if (step <= 6) {
            EXPECT_EQ(bonus.CashPlane->text, std::to_string((step + 1) * 1000));
        }
        bonus.BonusCollect();
        if (step > 6) {  // outside the table: nothing at all
            EXPECT_EQ(CostsManager::GetAvaliableCash(), 0);
            EXPECT_TRUE(bridge.toasts.empty());
            continue;
        }
        const int cash = (step + 1) * 1000;
        EXPECT_EQ(CostsManager::GetAvaliableCash(), cash);
        EXPECT_EQ(bridge.toasts, std::vector<std::string>{std::to_string(cash) + " Cash Added Successfully"});
        // Step 5 moves on to 6, and step 6 stays at 6, so 7000 is paid again at each later claim.
        EXPECT_EQ(PlayerPrefs::GetInt(DailyBonus::StepKey), std::min(step + 1, 6));
        EXPECT_EQ(PlayerPrefs::GetString(DailyBonus::TimeKey), DeviceClock::ToLocalText(now));
        // The claim closes the zone and hides the button in the same call; no frame is run in
        // between.
        EXPECT_FALSE(Due(bonus));
        EXPECT_FALSE(bonus.ClaimButton->activeSelf());
        EXPECT_EQ(ThirdPersonController::instance->TotalCost->text, std::to_string(cash));
    }
}

// The limit itself counts as due: 24.0 hours passes while 23.99 does not.
TEST_F(DailyBonusTest, TheNextBonusIsDueTwentyFourHoursAfterTheLatestClaim) {
    struct Case {
        double hoursAgo;
        bool due;
    } cases[] = {{23.99, false},
                 {24.0, true},
                 {100.0, true},
                 // The clock was set back before the latest claim: due only 24 h after the stored time.
                 {-5.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hoursAgo);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(DailyBonus::StepKey, 2);
        ClaimedHoursAgo(c.hoursAgo);
        auto& bonus = Open();
        // The tolerance is in hours, so 1e-3 allows 3.6 seconds for what the stored text may lose
        // in the round trip.
        EXPECT_NEAR(DailyBonus::GetTimer(), c.hoursAgo, 1e-3);
        EXPECT_EQ(Due(bonus), c.due);
        EXPECT_EQ(bonus.GlowParticle->activeSelf(), c.due);
    }
    // This relies on the -5 row being the last one, as its stored time is still in the
    // preferences. That time is 5 hours ahead, and 5 + 24 = 29.
    now += hours(29);  // the set-back clock passes the stored time plus 24 hours
    auto& bonus = Open();
    EXPECT_TRUE(Due(bonus));
}

// A step of 3 without a readable time is not due, unlike step 0 without a time, which is. The
// claim is therefore called directly here, past the disabled trigger zone, to show that it repairs
// the stored time.
TEST_F(DailyBonusTest, AClaimTimeThatCannotBeReadCountsAsAbsentAndIsRewrittenAtTheNextClaim) {
    for (const char* stored :
         {"12.06.2024 12:00:00", "2024-06-12T12:00:00", "06/12/2024 12:00", "\xff\xfe", ""}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(DailyBonus::StepKey, 3);
        PlayerPrefs::SetString(DailyBonus::TimeKey, stored);
        auto& bonus = Open();
        EXPECT_EQ(DailyBonus::GetTimer(), 0.0);
        EXPECT_FALSE(Due(bonus));
        bonus.BonusCollect();
        EXPECT_EQ(PlayerPrefs::GetString(DailyBonus::TimeKey), DeviceClock::ToLocalText(now));
        // Zero now has another cause than above: the stored time is readable and equals `now`.
        EXPECT_EQ(DailyBonus::GetTimer(), 0.0);
    }
}

TEST_F(DailyBonusTest, TheTriggerZoneShowsTheClaimButton) {
    auto& bonus = Open();
    // The floor's collider takes the place of the character's, because the handlers are expected
    // to react to whatever collider they are given.
    Collider& any = *Find("Hall/Floor").GetComponent<BoxCollider>();
    bonus.OnTriggerEnter(any);
    EXPECT_TRUE(bonus.ClaimButton->activeSelf());
    bonus.OnTriggerExit(any);
    EXPECT_FALSE(bonus.ClaimButton->activeSelf());
}

TEST_F(DailyBonusTest, TheFirstVisitConversationKeepsTheControlsOffUntilNineSecondsAfterRosesSecondLine) {
    auto& bonus = Open();
    // Counts characters and not bytes, since the typing delay applies per character; a byte count
    // would make lines with accented letters or typographic quotes seem longer.
    auto chars = [&](int i) { return static_cast<double>(Utf8Characters(bonus.BonusConv[i]).size()); };
    // Rose types at 0.07 s per character and Max at 0.125 s, so a line of 40 characters would take
    // her 2.8 s and him 5 s.
    const double rose0 = chars(0) * 0.07, max1 = chars(1) * 0.125, rose2 = chars(2) * 0.07;
    // The 0.3 s is the pause on top of both typing times. With lines of 50 and 40 characters, Rose
    // would start again at 3.5 + 5 + 0.3 = 8.8 s and the controls would come on at 17.8 s.
    const double roseSecond = rose0 + max1 + 0.3;  // Rose's second line starts
    const double controlsOn = roseSecond + 9.0;
    EXPECT_FALSE(bonus.HomeButton->activeSelf());
    // Times count from the start of the conversation and must ascend. The third and fourth points
    // keep their order while Rose's second line types in under 8.4 s, which is 120 characters.
    struct Checkpoint {
        double at;
        bool rose, max, controls;
        int roseLine;  // the line Rose's text shows in full, -1 when not looked at
    } points[] = {
        {rose0 / 2, true, false, false, -1},
        {rose0 + max1 / 2, false, true, false, 0},
        {roseSecond + rose2 + 0.3, true, false, false, 2},
        {controlsOn - 0.3, true, false, false, 2},
        {controlsOn + 0.3, true, false, true, 2},
    };
    double t = 0;
    for (const auto& p : points) {
        SCOPED_TRACE(p.at);
        // Run takes a duration, so each step advances by the distance from the previous
        // checkpoint.
        app.Run(p.at - t);
        t = p.at;
        EXPECT_EQ(bonus.PlaneObj->activeSelf(), p.rose);
        EXPECT_EQ(bonus.MaxPlaneObj->activeSelf(), p.max);
        EXPECT_EQ(bonus.Controls->activeSelf(), p.controls);
        if (p.roseLine >= 0) {
            EXPECT_EQ(bonus.TextObj->text, bonus.BonusConv[p.roseLine]);
        }
    }
    EXPECT_EQ(bonus.MaxTextObj->text, bonus.BonusConv[1]);
    EXPECT_EQ(DailyBonus::count, 2);

    // The first claim: Rose says line 3, then Max line 4; 0.6 s after his last letter his bubble closes.
    bonus.BonusCollect();
    EXPECT_TRUE(bonus.HomeButton->activeSelf());
    const double rose3 = chars(3) * 0.07, max4 = chars(4) * 0.125;
    // The three runs add up to rose3 + max4 + 1.0 s. Max's bubble closes 0.6 s after his last
    // letter, so the last look comes about 0.4 s after that.
    app.Run(rose3 + 0.1);
    EXPECT_EQ(bonus.TextObj->text, bonus.BonusConv[3]);
    app.Run(max4 / 2);
    EXPECT_TRUE(bonus.MaxPlaneObj->activeSelf());
    EXPECT_FALSE(bonus.PlaneObj->activeSelf());
    app.Run(max4 / 2 + 0.9);
    EXPECT_EQ(bonus.MaxTextObj->text, bonus.BonusConv[4]);
    EXPECT_FALSE(bonus.MaxPlaneObj->activeSelf());
    EXPECT_TRUE(bonus.Controls->activeSelf());
}

TEST_F(DailyBonusTest, AfterARideTheSetUpShowsWithoutTheConversation) {
    // Must be set before the scene loads, since that is when the conversation would begin.
    // Pressing Play in the showroom leaves the same value behind.
    DailyBonus::PlayerInstFirst = false;
    auto& bonus = Open();
    EXPECT_TRUE(bonus.Controls->activeSelf());
    EXPECT_FALSE(bonus.PlaneObj->activeSelf());
    EXPECT_FALSE(bonus.MaxPlaneObj->activeSelf());
    EXPECT_TRUE(bonus.DailyBonusSetUp->activeSelf());
    EXPECT_TRUE(Due(bonus));
    // Three seconds would be enough for Rose to type about 42 characters, so a text that is still
    // empty shows that the conversation did not start late either.
    app.Run(3.0);
    EXPECT_EQ(bonus.TextObj->text, "");
}

TEST_F(DailyBonusTest, InAnotherLanguageTheAmountIsWrittenButOnlyTheFrameShows) {
    PlayerPrefs::SetInt("LanguageIndex", 2);
    auto& bonus = Open();
    // The text is filled in even though its object is hidden, so the amount alone does not tell
    // what the player sees.
    EXPECT_EQ(bonus.CashPlane->text, "1000");
    EXPECT_FALSE(bonus.CashPlane->gameObject().activeSelf());
    EXPECT_FALSE(bonus.DailyBonusPlaneObj->activeSelf());
    EXPECT_FALSE(bonus.DailyBonusPlaneObj2->activeSelf());
    EXPECT_TRUE(bonus.TotalPlaneDailyBonus->activeSelf());
}

}  // namespace
}  // namespace qv
