// App-open ads: shown on the return to the foreground while younger than four hours (on an injected
// clock), never twice at once, reloaded after each show.
#include <atomic>

#include "PluginTestSupport.h"
#include "platform/services/ads/AppOpenAd.h"

namespace qv::test {
namespace {

// The fixture replaces the ad network's clock with nowSeconds, so an ad ages only when a test
// calls Advance and no test waits for real hours.
class AppOpenAdTest : public PluginTest {
protected:
    // The installed clock reads nowSeconds at each call, so a later Advance takes effect without
    // installing it again.
    void SetUp() override {
        PluginTest::SetUp();
        // Read on the ad network's thread too.
        ads::DesktopAdNetwork::Instance().SetClock([this] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(nowSeconds.load()));
        });
    }
    // A frame runs after each change, so the app passes through the background state before it is
    // told to come back.
    void ReturnToForeground() {
        app->engine().SetApplicationPaused(true);
        app->Frame();
        app->engine().SetApplicationPaused(false);
        app->Frame();
    }
    // Runs frames until the first ad has arrived. Its age therefore counts from the clock's value
    // at this call.
    Rig Loaded() {
        auto rig = BuildRig(Record(), true);
        EXPECT_TRUE(FramesUntil([&] { return rig.appOpen->ad != nullptr; }));
        EXPECT_EQ(rig.appOpen->appOpenAdId, "test-appopen");
        return rig;
    }
    void Advance(std::chrono::minutes m) { nowSeconds += std::chrono::seconds(m).count(); }
    // Atomic because the clock is read on another thread. It starts at midnight UTC on 1 March
    // 2026, so results don't depend on the day of the run.
    std::atomic<long long> nowSeconds{
        std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::sys_days{std::chrono::year{2026} / 3 / 1}.time_since_epoch())
            .count()};
};

TEST_F(AppOpenAdTest, ShownJustBeforeFourHoursButNotAtFour) {
    struct Case {
        std::chrono::minutes age;
        bool shown;
    };
    // Four hours are 240 minutes: at 239 the ad is still shown, at exactly 240 it is already too
    // old.
    for (const Case& c : {Case{std::chrono::minutes(239), true}, Case{std::chrono::minutes(240), false}}) {
        SCOPED_TRACE(c.age.count());
        // Each case gets a new app inside one test body; the calls still pair up with the
        // framework's own SetUp and TearDown. nowSeconds is not reset, which does no harm because
        // each ad is loaded after the previous case's advance.
        TearDown();
        SetUp();
        auto rig = Loaded();
        auto loaded = rig.appOpen->ad;
        Advance(c.age);
        LogCapture log;
        ReturnToForeground();
        EXPECT_TRUE(log.Contains("App State is Background"));
        EXPECT_TRUE(log.Contains("App State is Foreground"));
        auto& net = ads::DesktopAdNetwork::Instance();
        if (c.shown) {
            ASSERT_TRUE(FramesUntil([&] { return rig.appOpen->isShowingAd; }));
            EXPECT_EQ(net.CurrentFullScreen()->format, ads::AdFormat::AppOpen);
            EXPECT_TRUE(log.Contains("Displayed app open ad"));
            EXPECT_TRUE(log.Contains("Recorded ad impression"));
            EXPECT_TRUE(log.Contains("Received paid event. (currency: USD, value: 3100"));
        } else {
            // Work already under way must finish before the absence of an ad proves anything.
            net.WaitIdle();
            app->Frames(5);
            EXPECT_FALSE(net.CurrentFullScreen());
            EXPECT_FALSE(rig.appOpen->isShowingAd);
            EXPECT_EQ(rig.appOpen->ad, loaded);  // neither shown nor replaced
            EXPECT_EQ(net.loadCount(ads::AdFormat::AppOpen), 1);
        }
    }
}

TEST_F(AppOpenAdTest, OneAtATimeAndTheNextReturnShowsTheReloadedAd) {
    auto rig = Loaded();
    auto& net = ads::DesktopAdNetwork::Instance();
    LogCapture log;
    ReturnToForeground();
    ASSERT_TRUE(FramesUntil([&] { return rig.appOpen->isShowingAd; }));
    ReturnToForeground();  // while the ad is on screen: nothing more
    net.WaitIdle();
    app->Frames(5);
    EXPECT_EQ(log.Count("Displayed app open ad"), 1);
    // Zero refusals show that the second return did not even attempt to present an ad.
    EXPECT_EQ(log.Count("Failed to present the ad (reason: Another full-screen ad is showing.)"), 0);
    // Kept from before the close, to prove later that the ad was replaced and not reused.
    auto first = rig.appOpen->ad;
    net.PressClose();
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("Closed app open ad"); }));
    EXPECT_FALSE(rig.appOpen->isShowingAd);
    ASSERT_TRUE(FramesUntil([&] { return rig.appOpen->ad != nullptr; }));
    EXPECT_NE(rig.appOpen->ad, first);
    EXPECT_EQ(net.loadCount(ads::AdFormat::AppOpen), 2);
    ReturnToForeground();
    ASSERT_TRUE(FramesUntil([&] { return rig.appOpen->isShowingAd; }));
    EXPECT_EQ(log.Count("Displayed app open ad"), 2);
}

TEST_F(AppOpenAdTest, ALoadFailureIsLoggedAndNotRetried) {
    // Set before the rig is built, because building it starts the load.
    ads::DesktopAdNetwork::Instance().SetBehaviour(ads::AdFormat::AppOpen, {ads::AdFill::NoFill, 0.0});
    LogCapture log;
    auto rig = BuildRig(Record(), true);
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("Failed to load the ad. (reason: No fill.)"); }));
    ReturnToForeground();
    app->Frames(5);
    EXPECT_EQ(ads::DesktopAdNetwork::Instance().loadCount(ads::AdFormat::AppOpen), 1);
    EXPECT_FALSE(rig.appOpen->ad);
}

}  // namespace
}  // namespace qv::test
