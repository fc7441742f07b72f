// The ad placement policy: rotation over the source lists, the load states, the delay gate in scaled
// time, the level-failure thinning, and the one-shot reward callback.
#include <set>

#include "PluginTestSupport.h"
#include "platform/core/Application.h"
#include "plugin/core/BridgeHooks.h"
#include "plugin/core/CheckList.h"

namespace qv::test {
namespace {

// Drives PluginManager's ad decisions and watches what reaches the ad network, the page list, the
// log and the bridges. BuildRig supplies the manager with its settings, connectivity and, unless
// switched off, an AdMob handler. A request sets LoadedAd or LoadedRewardedAd to LOADING, a
// finished load names the network, and a show returns it to NONE. Several tests write these states
// by hand to play the network's role, while others wait with FramesUntil for the desktop network
// to answer. Some counters are static on PluginManager, so tests that loop over cases rebuild the
// fixture each time.
class AdPolicyTest : public PluginTest {};

// Positions named by successive requests: `fresh` new requests first, then `failures` refusals/failures.
std::vector<int> InterstitialOrder(PluginManager& pm, int freshBefore, int failures) {
    std::vector<int> order;
    for (int i = 0; i < freshBefore; ++i) {
        pm.RequestInterstitial();
        pm.LoadedAd = ADS::NONE;  // that one was shown
    }
    pm.RequestInterstitial();
    // The first entry is where a fresh request starts, and each failure then adds one more, so the
    // result holds failures + 1 positions.
    order.push_back(pm.RequestInterstitialIndex);
    for (int i = 0; i < failures; ++i) {
        pm.AdvanceInterstitialRotation();
        order.push_back(pm.RequestInterstitialIndex);
    }
    return order;
}

// The same walk for rewarded videos, which have their own load state and index. One rig can
// therefore serve both walks in turn without either disturbing the other.
std::vector<int> RewardedOrder(PluginManager& pm, int freshBefore, int failures) {
    std::vector<int> order;
    for (int i = 0; i < freshBefore; ++i) {
        pm.RequestRewardedVideoAd();
        pm.LoadedRewardedAd = ADS::NONE;
    }
    pm.RequestRewardedVideoAd();
    order.push_back(pm.RewardedVideoAdIndex);
    for (int i = 0; i < failures; ++i) {
        pm.AdvanceRewardedRotation();
        order.push_back(pm.RewardedVideoAdIndex);
    }
    return order;
}

TEST_F(AdPolicyTest, BackupRotationOrders) {
    struct Case {
        const char* name;
        int freshBefore, failures;
        std::vector<int> expected;
    };
    // A failure first tries the other of the two primaries, then the backups, and then starts over
    // in list order. Starting at 1, the walk is 1, 0, 2, 3 and from there 0, 1, 2, 3. Seven
    // failures give eight positions, enough to see the second round.
    const std::vector<Case> cases = {
        {"failures starting at position 0", 0, 7, {0, 1, 2, 3, 0, 1, 2, 3}},
        {"failures starting at position 1", 1, 7, {1, 0, 2, 3, 0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest sets the fixture up once per test, not once per loop pass. Without this
        // reset, the second case would inherit the alternation left by the first and start at the
        // wrong primary.
        TearDown();
        SetUp();
        auto rig = BuildRig(Record(), true, false);
        EXPECT_EQ(InterstitialOrder(*rig.pm, c.freshBefore, c.failures), c.expected);
        EXPECT_EQ(RewardedOrder(*rig.pm, c.freshBefore, c.failures), c.expected);
    }
}

TEST_F(AdPolicyTest, FreshRequestsAlternateBetweenTheTwoPrimaries) {
    auto rig = BuildRig(Record(), true, false);
    std::vector<int> interstitial, rewarded;
    for (int i = 0; i < 5; ++i) {
        rig.pm->RequestInterstitial();
        interstitial.push_back(rig.pm->RequestInterstitialIndex);
        EXPECT_EQ(rig.pm->LoadedAd, ADS::LOADING);
        // Clearing the state stands for the ad having been shown, so the next pass counts as a
        // fresh request.
        rig.pm->LoadedAd = ADS::NONE;
        rig.pm->RequestRewardedVideoAd();
        rewarded.push_back(rig.pm->RewardedVideoAdIndex);
        rig.pm->LoadedRewardedAd = ADS::NONE;
    }
    // The two kinds are requested in turn, yet each alternates on its own. With one shared
    // counter, one list would be all 0 and the other all 1.
    EXPECT_EQ(interstitial, (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(rewarded, (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST_F(AdPolicyTest, LoadStateGuardsAndListBounds) {
    auto rig = BuildRig(Record(), true);
    auto& net = ads::DesktopAdNetwork::Instance();
    // Past the end of the list: nothing pending, nothing asked of the network.
    rig.pm->RequestInterstitial(5);
    EXPECT_EQ(rig.pm->LoadedAd, ADS::NONE);
    // The request may reach the network only in a later frame, so a few frames pass before the
    // count of zero means anything.
    app->Frames(3);
    EXPECT_EQ(net.loadCount(ads::AdFormat::Interstitial), 0);
    // A ready ad blocks new requests.
    rig.pm->LoadedAd = ADS::ADMOB;
    rig.pm->RequestInterstitial();
    EXPECT_EQ(rig.pm->LoadedAd, ADS::ADMOB);
    // A blocked request leaves the alternation alone as well, so the next fresh request does not
    // skip a primary.
    EXPECT_EQ(PluginManager::RotationInterstitialAdsPreference, 0);
    EXPECT_EQ(rig.pm->RequestInterstitialIndex, 0);
    // Entries that name no network restart at position 0; a first entry that names none ends the request.
    rig.pm->LoadedAd = ADS::NONE;
    rig.data->BaseData.InterstitialAds = {ADS::NONE, ADS::VORLINT};
    // Position 1 holds VORLINT, so the search goes back to 0, finds NONE there and gives up. With
    // UNITY at 0 the same request settles on 0 and stays LOADING.
    rig.pm->RequestInterstitial(1);
    EXPECT_EQ(rig.pm->LoadedAd, ADS::NONE);
    rig.data->BaseData.InterstitialAds = {ADS::UNITY, ADS::VORLINT};
    rig.pm->RequestInterstitial(1);
    EXPECT_EQ(rig.pm->LoadedAd, ADS::LOADING);  // a network without a handler stays pending
    EXPECT_EQ(rig.pm->RequestInterstitialIndex, 0);
    // Rewarded: too large an index leaves nothing pending; offline nothing is requested at all.
    rig.pm->RequestRewardedVideoAd(4);
    EXPECT_EQ(rig.pm->LoadedRewardedAd, ADS::NONE);
    // Index 0 is valid, so connectivity is the only thing that can stop this request.
    rig.pm->isInternetAvailable = false;
    rig.pm->RequestRewardedVideoAd(0);
    EXPECT_EQ(rig.pm->LoadedRewardedAd, ADS::NONE);
}

// A network handler of the test's own, counting what the policy asks of it.
struct CountingNetwork : AdNetworkHandler {
    int interstitialRequests = 0, rewardedRequests = 0, interstitialShows = 0, rewardedShows = 0;
    // Reports an ad as ready from the start, so readiness does not stand in the way of a show.
    bool ready = true;
    Routine RequestInterstitial(RequestPage) override {
        ++interstitialRequests;
        // Makes the function a coroutine, as its Routine return type requires. The count goes up
        // when the body runs, so tests let frames pass before reading it.
        co_return;
    }
    bool IsInterstitialReady() const override { return ready; }
    void ShowInterstialAd() override { ++interstitialShows; }
    void RequestRewardedVideo() override { ++rewardedRequests; }
    void ShowRewardedVideo() override { ++rewardedShows; }
    void ShowBanner(BannerType, ads::AdPosition) override {}
    void HideBanner(BannerType) override {}
};

TEST_F(AdPolicyTest, EachSourceOfTheListIsServedByTheNetworkInstalledUnderItsName) {
    auto rig = BuildRig(Record(), true, false);
    rig.data->BaseData.InterstitialAds = {ADS::UNITY, ADS::ADMOB};
    rig.data->BaseData.RewardVideoAds = {ADS::UNITY, ADS::ADMOB};
    // Declared outside the block so that it outlives its registration and its counts can still be
    // read afterwards.
    CountingNetwork unity;
    {
        // The registration lasts as long as this object. Leaving the block removes the handler
        // again.
        auto installed = AdNetworkRegistry::Install(ADS::UNITY, unity);
        rig.pm->RequestInterstitial(0);
        rig.pm->RequestRewardedVideoAd(0);
        app->Frames(2);
        EXPECT_EQ(unity.interstitialRequests, 1);
        EXPECT_EQ(unity.rewardedRequests, 1);
        // The network reports its loads; the policy shows through the network that loaded.
        rig.pm->LoadedAd = ADS::UNITY;
        rig.pm->ShowInterstialAd();
        EXPECT_EQ(unity.interstitialShows, 1);
        // Showing uses the ad up, so the state is cleared at once and the same ad cannot be
        // offered twice.
        EXPECT_EQ(rig.pm->LoadedAd, ADS::NONE);
        rig.pm->LoadedRewardedAd = ADS::UNITY;
        rig.pm->ShowRewardedVideoAd();
        EXPECT_EQ(unity.rewardedShows, 1);
        // Position 1 names AdMob, which has no handler here: the request stays pending.
        rig.pm->RequestInterstitial(1);
        EXPECT_EQ(rig.pm->LoadedAd, ADS::LOADING);
        EXPECT_EQ(unity.interstitialRequests, 1);
    }
    // Once its handler is gone a source is served by nobody.
    rig.pm->LoadedAd = ADS::NONE;
    rig.pm->RequestInterstitial(0);
    app->Frames(2);
    EXPECT_EQ(unity.interstitialRequests, 1);
    EXPECT_EQ(rig.pm->LoadedAd, ADS::LOADING);
}

TEST_F(AdPolicyTest, TheFirstRequestAfterStartUpIsNotHeldBack) {
    LogCapture log;
    // The 30 is the number of seconds required between ads.
    auto rig = BuildRig(Record(30), true);
    rig.pm->OnServerDataLoaded();  // primes the ad timer with AdToAdDelay
    rig.pm->RequestInterstitial();
    ASSERT_TRUE(FramesUntil([&] { return rig.pm->LoadedAd == ADS::ADMOB; }));
    EXPECT_EQ(log.Count("Admob Request Still In Delay Time"), 0);
    EXPECT_EQ(ads::DesktopAdNetwork::Instance().loadCount(ads::AdFormat::Interstitial), 1);
    EXPECT_TRUE(log.Contains("Admob Request Loaded", LogLevel::Error));
    // Had the timer kept its primed value, it would be at 30 or more.
    EXPECT_LT(rig.pm->lastShown, 1.0f);  // a finished load restarts the ad timer
}

TEST_F(AdPolicyTest, TheDelayGateRetriesEveryFrameAndDoesNotCountPausedTime) {
    auto rig = BuildRig(Record(30), true);
    auto& net = ads::DesktopAdNetwork::Instance();
    // lastShown counts the seconds since the last load, so zero starts the 30 second wait at this
    // moment.
    rig.pm->lastShown = 0;  // an interstitial has just finished loading
    const double loadedAt = Time::time;
    app->Run(10);
    // Created after the ten second run, so it counts only the refusals that follow the request.
    LogCapture log;
    rig.pm->RequestInterstitial();  // the level is completed 10 s after that load
    app->Frames(60);
    // 60 frames with one refusal each would give 60. The lower limit leaves room for a few frames
    // at the start.
    EXPECT_GE(log.Count("Admob Request Still In Delay Time"), 55);  // refused and retried every frame
    EXPECT_EQ(net.loadCount(ads::AdFormat::Interstitial), 0);
    std::vector<int> positions;
    for (int i = 0; i < 8; ++i) {
        app->Frame();
        positions.push_back(rig.pm->RequestInterstitialIndex);
    }
    // Each refusal moves the request along the list.
    EXPECT_GT(std::set<int>(positions.begin(), positions.end()).size(), 1u);
    Time::timeScale = 0;  // the pause screen: a minute of real time does not count
    app->Run(60);
    // About 11 s have counted so far. If the paused minute counted too, the gate would have opened
    // and this would be 1.
    EXPECT_EQ(net.loadCount(ads::AdFormat::Interstitial), 0);
    Time::timeScale = 1;
    ASSERT_TRUE(FramesUntil([&] { return net.loadCount(ads::AdFormat::Interstitial) == 1; }));
    const double waited = Time::time - loadedAt;
    EXPECT_GE(waited, 30.0);
    // The narrow window shows that the request goes out within a few frames of the gate opening,
    // with no longer pause between retries.
    EXPECT_LT(waited, 30.2);
    ASSERT_TRUE(FramesUntil([&] { return rig.pm->LoadedAd == ADS::ADMOB; }));
}

TEST_F(AdPolicyTest, WithAlterAdsOnlyTheFirstThirdAndFifthFailureOfferAnInterstitial) {
    for (bool alter : {true, false}) {
        SCOPED_TRACE(alter);
        // LevelFailCount is static, so the second pass has to start from a reset fixture to count
        // from one again.
        TearDown();
        SetUp();
        auto rig = BuildRig(Record(30, 1, 1, alter), true, false);
        LogCapture log;
        std::vector<int> offered;
        for (int failure = 1; failure <= 5; ++failure) {
            // An offered placement adds its page to the list, so growth across the call tells an
            // offered failure from a skipped one.
            size_t before = pages.size();
            rig.pm->ShowLevelFailedInterstitialAd();
            if (pages.size() > before) {
                EXPECT_EQ(pages.back(), "LF_page");
                offered.push_back(failure);
            }
        }
        // Skipped failures are counted too. The choice of 1, 3 and 5 depends on that.
        EXPECT_EQ(PluginManager::LevelFailCount, 5);
        if (alter) {
            EXPECT_EQ(offered, (std::vector<int>{1, 3, 5}));
            EXPECT_EQ(log.Count("Level Failed Ad Called"), 3);
        } else {
            EXPECT_EQ(offered, (std::vector<int>{1, 2, 3, 4, 5}));
            EXPECT_EQ(log.Count("Level Failed Ad Called"), 0);
        }
    }
}

TEST_F(AdPolicyTest, PlacementsReportTheirPages) {
    auto rig = BuildRig(Record(), true, false);
    rig.pm->ShowLevelCompletedInterstitialAd();
    rig.pm->ShowPauseToHomeInterstitalAd();
    // No ad was ever loaded here, so the page is reported even when there is nothing to show.
    EXPECT_EQ(pages, (std::vector<std::string>{"LC_page", "Pause_To_Home"}));
}

// Counts the calls the manager makes to the game. The finished and middle-closed hooks also pass
// on to the base class, so its normal behaviour still runs. The no-video hook only counts.
class RecordingHooks : public BridgeHooks {
public:
    int noVideo = 0, finished = 0, middleClosed = 0;
    void OnNoRewardedVideoAdsFound() override { ++noVideo; }
    void MainThreadOnRewardedFinished() override {
        ++finished;
        BridgeHooks::MainThreadOnRewardedFinished();
    }
    void OnRewardVideoMiddleClosed() override {
        ++middleClosed;
        BridgeHooks::OnRewardVideoMiddleClosed();
    }
};

TEST_F(AdPolicyTest, OfflineTheRewardedShowToastsAndKeepsOnlyTheLatestCallbackPending) {
    auto rig = BuildRig(Record(), false);
    RecordingBridge bridge;
    auto installed = ScopedService<NativeBridge>::Install(bridge);
    std::vector<std::string> calls;
    // Each callback writes its own name and the outcome, so the list shows who was called, how
    // often and with what.
    rig.pm->ShowRewardVideoWithCallback(
        [&](bool ok) { calls.push_back(std::string("first ") + (ok ? "1" : "0")); });
    rig.pm->ShowRewardVideoWithCallback(
        [&](bool ok) { calls.push_back(std::string("second ") + (ok ? "1" : "0")); });
    EXPECT_EQ(bridge.toasts, (std::vector<std::string>{"Network Not Available", "Network Not Available"}));
    EXPECT_TRUE(calls.empty());
    // The second registration replaced the first, so this outcome goes to the second callback. The
    // call after it finds none left and does nothing.
    rig.pm->VideoWatchedSuccessfully(true);
    rig.pm->VideoWatchedSuccessfully(true);
    EXPECT_EQ(calls, std::vector<std::string>{"second 1"});
}

TEST_F(AdPolicyTest, NoReadyVideoTellsTheGameAndKeepsTheCallback) {
    auto rig = BuildRig(Record(), true);
    RecordingHooks hooks;
    auto installed = ScopedService<BridgeHooks>::Install(hooks);
    int called = 0;
    rig.pm->ShowRewardVideoWithCallback([&](bool) { ++called; });
    // The network is available but no video was requested, so the game hears of it through this
    // hook and the callback is not run.
    EXPECT_EQ(hooks.noVideo, 1);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(static_cast<bool>(rig.pm->RewardSuccessEvent));
}

// Through the ad network: the player watches to the end under the pause screen, then closes the video.
TEST_F(AdPolicyTest, ARewardEarnedUnderThePauseCallsBackOnceAndUnpauses) {
    auto rig = BuildRig(Record(), true);
    auto& net = ads::DesktopAdNetwork::Instance();
    // The reward is due two seconds into the video, well before the test presses close.
    net.SetRewardSeconds(2);
    RecordingHooks hooks;
    auto installed = ScopedService<BridgeHooks>::Install(hooks);
    rig.pm->RequestRewardedVideoAd();
    ASSERT_TRUE(FramesUntil([&] { return rig.pm->LoadedRewardedAd == ADS::ADMOB; }));
    // Time is stopped only after the video has loaded, so everything from the show onwards has to
    // work with scaled time at zero.
    Time::timeScale = 0;
    // A list rather than a flag, so that a second call would show up as a second entry.
    std::vector<bool> results;
    rig.pm->ShowRewardVideoWithCallback([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(rig.pm->LoadedRewardedAd, ADS::NONE);
    ASSERT_TRUE(FramesUntil([&] { return net.CurrentFullScreen().has_value(); }));
    EXPECT_EQ(net.CurrentFullScreen()->format, ads::AdFormat::Rewarded);
    // The reward must come while the video is still open, since close is pressed only later. The
    // time scale is back at 1 once the callback has run.
    ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
    EXPECT_EQ(Time::timeScale, 1.0f);
    net.PressClose();
    ASSERT_TRUE(FramesUntil([&] { return !net.CurrentFullScreen(); }));
    // Lets late events from the network arrive before the counts are read. Without it, a second
    // callback could come after the checks and go unnoticed.
    net.WaitIdle();
    app->Frames(10);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(hooks.finished, 1);
    EXPECT_EQ(hooks.middleClosed, 0);  // the close after the reward is not reported
    // The next video was requested and has loaded.
    ASSERT_TRUE(FramesUntil([&] { return rig.pm->LoadedRewardedAd == ADS::ADMOB; }));
}

TEST_F(AdPolicyTest, ClosingBeforeTheRewardReportsFalseOnceAndRequestsTheNextVideo) {
    auto rig = BuildRig(Record(), true);
    auto& net = ads::DesktopAdNetwork::Instance();
    // Far longer than the one second the video plays here, so the close always comes before the
    // reward.
    net.SetRewardSeconds(30);
    RecordingHooks hooks;
    auto installed = ScopedService<BridgeHooks>::Install(hooks);
    rig.pm->RequestRewardedVideoAd();
    ASSERT_TRUE(FramesUntil([&] { return rig.pm->LoadedRewardedAd == ADS::ADMOB; }));
    std::vector<bool> results;
    rig.pm->ShowRewardVideoWithCallback([&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(FramesUntil([&] { return net.CurrentFullScreen().has_value(); }));
    app->Run(1);
    net.PressClose();
    ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
    app->Frames(10);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(hooks.finished, 0);
    EXPECT_GE(hooks.middleClosed, 1);
    // One load for the video that was closed, and one the manager requested by itself afterwards.
    EXPECT_EQ(net.loadCount(ads::AdFormat::Rewarded), 2);
}

TEST_F(AdPolicyTest, RewardedLoadFailuresMoveAlongTheListAndRetry) {
    auto rig = BuildRig(Record(), true);
    auto& net = ads::DesktopAdNetwork::Instance();
    net.SetBehaviour(ads::AdFormat::Rewarded, {ads::AdFill::NoFill, 0.0});
    LogCapture log;
    rig.pm->RequestRewardedVideoAd();
    // Each new load follows a failed one, so four loads mean that at least three failures have
    // been logged.
    ASSERT_TRUE(FramesUntil([&] { return net.loadCount(ads::AdFormat::Rewarded) >= 4; }));
    EXPECT_GE(log.Count("Admob Rewarded Video Request Failed"), 3);
    // Changed while the retries are running. No new request is made, so it is the manager's own
    // retry that brings the ad in.
    net.SetBehaviour(ads::AdFormat::Rewarded, {ads::AdFill::Fill, 0.0});
    ASSERT_TRUE(FramesUntil([&] { return rig.pm->LoadedRewardedAd == ADS::ADMOB; }));
}

TEST_F(AdPolicyTest, TheLevelCompletedPlacementShowsTheReadyInterstitialAfterItsDelayInGameTime) {
    // The two ones give the placements a delay of one second.
    auto rig = BuildRig(Record(30, 1, 1), true);
    auto& net = ads::DesktopAdNetwork::Instance();
    rig.pm->OnServerDataLoaded();
    rig.pm->RequestInterstitial();
    ASSERT_TRUE(FramesUntil([&] { return rig.pm->LoadedAd == ADS::ADMOB; }));
    rig.pm->ShowLevelCompletedInterstitialAd();
    Time::timeScale = 0;
    // Ten seconds of real time under the pause add nothing to the delay.
    app->Run(10);
    EXPECT_FALSE(net.CurrentFullScreen());
    Time::timeScale = 1;
    // 0.9 s of game time is just short of the delay, and the 0.2 s that follow bring it to 1.1 s.
    app->Run(0.9);
    EXPECT_FALSE(net.CurrentFullScreen());
    app->Run(0.2);
    ASSERT_TRUE(net.CurrentFullScreen());
    EXPECT_EQ(net.CurrentFullScreen()->format, ads::AdFormat::Interstitial);
    EXPECT_EQ(net.CurrentFullScreen()->creative, "ads/interstitial.png");
    EXPECT_EQ(rig.pm->LoadedAd, ADS::NONE);
    EXPECT_FALSE(rig.admob->IsInterstitialReady());
    net.PressClose();
    ASSERT_TRUE(FramesUntil([&] { return !net.CurrentFullScreen(); }));
    // The next placement has nothing ready: the state still ends NONE and nothing is shown.
    rig.pm->ShowLevelFailedInterstitialAd();
    // Longer than the one second delay, so an ad would have appeared by now if there had been one.
    app->Run(1.5);
    EXPECT_FALSE(net.CurrentFullScreen());
    EXPECT_EQ(rig.pm->LoadedAd, ADS::NONE);
}

TEST_F(AdPolicyTest, OfflineOrWithoutTheGameRecordNoInterstitialIsShown) {
    // Zero delays, so that a wait cannot be the reason why no ad appears.
    auto rig = BuildRig(Record(30, 0, 0), true);
    auto& net = ads::DesktopAdNetwork::Instance();
    rig.pm->OnServerDataLoaded();
    rig.pm->RequestInterstitial();
    ASSERT_TRUE(FramesUntil([&] { return rig.pm->LoadedAd == ADS::ADMOB; }));
    rig.pm->isInternetAvailable = false;
    rig.pm->ShowLevelCompletedInterstitialAd();
    rig.pm->ShowInterstialAd();
    app->Run(1);
    EXPECT_FALSE(net.CurrentFullScreen());
    // A refused show does not use the ad up, so it is still there when the connection returns.
    EXPECT_EQ(rig.pm->LoadedAd, ADS::ADMOB);
    // Online again, so that only the missing game record can hold the ad back.
    rig.pm->isInternetAvailable = true;
    Destroy(*GameDataHandler::Instance.get());
    // Destruction takes effect with the frame, so one is run before the show is tried.
    app->Frame();
    rig.pm->ShowInterstialAd();
    EXPECT_FALSE(net.CurrentFullScreen());
    EXPECT_EQ(rig.pm->LoadedAd, ADS::ADMOB);
}

TEST_F(AdPolicyTest, TheRatePromptFollowsTheLevelRule) {
    auto rig = BuildRig(Record(), true, false);
    RecordingBridge bridge;
    auto installed = ScopedService<NativeBridge>::Install(bridge);
    rig.data->BaseData.RatePopUp.isEnabled = true;
    rig.data->BaseData.RatePopUp.levelNumbers = {3, 7, 10};
    rig.pm->ShowRatePopUp(7);
    ASSERT_EQ(bridge.dialogs.size(), 1u);
    EXPECT_EQ(bridge.dialogs[0].msg, "Please Rate this game");
    EXPECT_EQ(bridge.dialogs[0].yes, "Rate US");
    EXPECT_EQ(bridge.dialogs[0].no, "Cancel");
    EXPECT_EQ(bridge.dialogs[0].type, NativeDialogType::RATEPOPUP);
    // Level 8 is not in the list. Each of the three calls from here on fails a single condition,
    // so the dialog count stays at 1 only if all three conditions are checked.
    rig.pm->ShowRatePopUp(8);
    GameDataHandler::Instance->GameData->isRated = true;
    rig.pm->ShowRatePopUp(7);
    rig.data->BaseData.RatePopUp.isEnabled = false;
    // The rating is taken back so that the disabled switch is the only thing left to stop the
    // prompt.
    GameDataHandler::Instance->GameData->isRated = false;
    rig.pm->ShowRatePopUp(7);
    EXPECT_EQ(bridge.dialogs.size(), 1u);
}

TEST_F(AdPolicyTest, StoreLinksForMoreGamesAndRating) {
    auto rig = BuildRig(Record(), true, false);
    rig.data->BaseData.MoreGames = "Vorlint";
    rig.pm->MoreGames();
    // A publisher name opens a store search, while a package id opens the page of that game
    // directly.
    rig.data->BaseData.MoreGames = "com.vorlint.racer";
    rig.pm->MoreGames();
    rig.pm->RateUS();
    const auto& urls = Application::openedURLs();
    ASSERT_GE(urls.size(), 3u);
    // Read from the end of the list, so that links opened before these three do not matter.
    EXPECT_EQ(urls[urls.size() - 3], "market://search?q=pub:Vorlint");
    EXPECT_EQ(urls[urls.size() - 2], "market://details?id=com.vorlint.racer");
    EXPECT_EQ(urls.back(), "market://details?id=com.vorlint.quorvanta");
}

TEST_F(AdPolicyTest, TheCheckListExercisesTheFacadeInItsOrder) {
    auto rig = BuildRig(Record(30, 1, 1, true), true);
    LogCapture log;
    GameObject::Create("CheckList").AddComponent<CheckList>();
    // The check list does its work within this one frame, so all the results below can be read
    // straight after it.
    app->Frame();
    EXPECT_EQ(pages, (std::vector<std::string>{"LC_page", "LF_page", "Pause_To_Home", "Game_Page"}));
    EXPECT_EQ(rig.pm->LoadedAd, ADS::LOADING);  // the interstitial request went out
    // One failure was reported. It is the first, which is among those offered when ads alternate,
    // so its log line is expected as well.
    EXPECT_EQ(PluginManager::LevelFailCount, 1);
    EXPECT_TRUE(log.Contains("Level Failed Ad Called", LogLevel::Error));
    // No video was ready: the callback stays pending until a video's outcome arrives.
    ASSERT_TRUE(static_cast<bool>(rig.pm->RewardSuccessEvent));
    // Reports an unsuccessful video to the callback left by the check list, which answers with the
    // log line below.
    rig.pm->VideoWatchedSuccessfully(false);
    EXPECT_TRUE(log.Contains("Reward Video fail or Closed..."));
}

}  // namespace
}  // namespace qv::test
