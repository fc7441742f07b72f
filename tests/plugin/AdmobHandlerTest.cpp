// The AdMob handler through the desktop ad network: banners, interstitial loads on the start scene and
// elsewhere, and requests made while offline.
#include "PluginTestSupport.h"
#include "platform/services/ads/AdOverlayPresenter.h"
#include "platform/services/ads/BannerView.h"
#include "platform/services/ads/InterstitialAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace qv::test {
namespace {

class AdmobHandlerTest : public PluginTest {};

TEST_F(AdmobHandlerTest, BannerViewsAreReCreatedOnlyForANewPosition) {
    // The second argument of BuildRig is the connectivity the facade starts with.
    auto rig = BuildRig(Record(), true);
    auto& net = ads::DesktopAdNetwork::Instance();
    using ads::AdPosition;
    rig.pm->ShowBanner(BannerType::Banner, AdPosition::Bottom);
    rig.pm->ShowBanner(BannerType::Banner, AdPosition::Bottom);
    // No frame has run yet, so the view is created inside ShowBanner itself, and the second call
    // with the same position finds it and makes no other.
    EXPECT_EQ(net.bannerViewsCreated(), 1);
    // Loading finishes some frames later, so the test pumps frames. This is an ASSERT because the
    // lines below index Banners()[0].
    ASSERT_TRUE(FramesUntil([&] {
        auto b = net.Banners();
        return b.size() == 1 && b[0].loaded && b[0].visible;
    }));
    EXPECT_EQ(net.Banners()[0].size, ads::AdSize::MediumRectangle());
    // Keeps hold of the first view, so that it can be compared after hiding and asked whether it
    // was destroyed once the handler has replaced it.
    auto first = rig.admob->bannerView;
    rig.pm->HideBanner(BannerType::Banner);
    EXPECT_FALSE(net.Banners()[0].visible);
    rig.pm->ShowBanner(BannerType::Banner, AdPosition::Bottom);  // the kept view is shown again
    EXPECT_EQ(rig.admob->bannerView, first);
    EXPECT_TRUE(net.Banners()[0].visible);
    rig.pm->ShowBanner(BannerType::Banner, AdPosition::Top);  // a new position: a new view
    EXPECT_EQ(net.bannerViewsCreated(), 2);
    EXPECT_TRUE(first->isDestroyed());
    // Two views were created but one is left, because the destroyed view also drops out of the
    // network's list.
    ASSERT_EQ(net.Banners().size(), 1u);
    EXPECT_EQ(net.Banners()[0].position, AdPosition::Top);
    EXPECT_EQ(rig.admob->PreviousBannerViewAdPosition, AdPosition::Top);

    // The other two kinds have their own views and sizes.
    rig.pm->ShowBanner(BannerType::MiniBanner, AdPosition::Bottom);
    rig.pm->ShowBanner(BannerType::AdaptiveBanner, AdPosition::Top);
    // Two Banner views from above plus one mini and one adaptive view make 4; showing one kind
    // does not replace the view of another.
    EXPECT_EQ(net.bannerViewsCreated(), 4);
    EXPECT_EQ(rig.admob->MiniBannerView->size, ads::AdSize::Banner());
    EXPECT_TRUE(rig.admob->AdaptiveBannerView->size.adaptive);
    EXPECT_EQ(rig.admob->AdaptiveBannerView->size.width, ads::AdSize::FullWidth);
}

TEST_F(AdmobHandlerTest, AHandlerDestroyedDuringALoadLeavesTheRegistryAndReportsNothing) {
    auto rig = BuildRig(Record(0), true);
    EXPECT_EQ(AdNetworkRegistry::Find(ADS::ADMOB), rig.admob);
    rig.pm->lastShown = 100;  // past the delay gate
    rig.pm->RequestInterstitial();
    EXPECT_EQ(rig.pm->LoadedAd, ADS::LOADING);
    Destroy(*rig.admob);
    // The order matters: the first frames let the destruction take effect, WaitIdle lets the
    // network finish what it has in hand, and the last frames give a late outcome the chance to
    // arrive if it still could.
    app->Frames(2);
    ads::DesktopAdNetwork::Instance().WaitIdle();
    app->Frames(3);
    EXPECT_EQ(AdNetworkRegistry::Find(ADS::ADMOB), nullptr);
    EXPECT_EQ(rig.pm->LoadedAd, ADS::LOADING);  // the load's outcome died with its handler
}

TEST_F(AdmobHandlerTest, BannersNeedConnectivityAndTheirSwitch) {
    // The rig starts offline, so the first ShowBanner is refused for lack of a connection. Later
    // the connection is back and the mini banner is refused by its own switch, while the adaptive
    // kind stays available.
    auto rig = BuildRig(Record(), false);
    auto& net = ads::DesktopAdNetwork::Instance();
    rig.pm->ShowBanner(BannerType::Banner, ads::AdPosition::Bottom);
    EXPECT_FALSE(rig.admob->IsBannerAdAvailable());
    rig.pm->isInternetAvailable = true;
    rig.data->BaseData.isMiniBannerAdAvailable = false;
    rig.pm->ShowBanner(BannerType::MiniBanner, ads::AdPosition::Bottom);
    EXPECT_FALSE(rig.admob->IsMiniBannerAdAvailable());
    EXPECT_TRUE(rig.admob->IsAdaptiveBannerAdAvailable());
    // Covers both refusals: neither the offline call nor the switched-off one got as far as
    // creating a view.
    EXPECT_EQ(net.bannerViewsCreated(), 0);
}

TEST_F(AdmobHandlerTest, ARequestRoutineStartedOfflineEndsWithoutTouchingTheSdk) {
    auto rig = BuildRig(Record(), true);
    auto& net = ads::DesktopAdNetwork::Instance();
    rig.pm->OnServerDataLoaded();
    // The request marks the ad as LOADING straight away but does its work in a routine that runs
    // with the frames. Connectivity is therefore checked again inside the routine, not just when
    // the request is made.
    rig.pm->RequestInterstitial();
    rig.pm->isInternetAvailable = false;  // gone before the routine's first frame
    app->Frames(30);
    EXPECT_EQ(net.loadCount(ads::AdFormat::Interstitial), 0);
    // Ending early does not reset the state, so the facade still reports a load in progress.
    EXPECT_EQ(rig.pm->LoadedAd, ADS::LOADING);
}

TEST_F(AdmobHandlerTest, InterstitialFailuresOutsideTheStartSceneRetryAlongTheList) {
    auto rig = BuildRig(Record(0), true);
    auto& net = ads::DesktopAdNetwork::Instance();
    // The failure must be in place before the request, or the first load would be filled and there
    // would be nothing to retry.
    net.SetBehaviour(ads::AdFormat::Interstitial, {ads::AdFill::Fail, 0.0});
    LogCapture log;
    rig.pm->lastShown = 1;
    rig.pm->RequestInterstitial();
    // Three loads mean the first request and two retries, made by the handler without another call
    // from the test.
    ASSERT_TRUE(FramesUntil([&] { return net.loadCount(ads::AdFormat::Interstitial) >= 3; }));
    // The third load may not have reported yet when the wait ends, so two logged failures are
    // certain and more are possible.
    EXPECT_GE(log.Count("Admob Request Failed"), 2);
    // Switching to Fill in the middle of the retries lets a following attempt succeed, which shows
    // that the chain keeps going until an ad arrives and then settles on its source.
    net.SetBehaviour(ads::AdFormat::Interstitial, {ads::AdFill::Fill, 0.0});
    ASSERT_TRUE(FramesUntil([&] { return rig.pm->LoadedAd == ADS::ADMOB; }));
    EXPECT_TRUE(rig.admob->IsInterstitialReady());
}

// On the start scene the first interstitial outcome lets start-up continue, and a loaded one is still
// the ready ad.
TEST_F(AdmobHandlerTest, AnInterstitialOutcomeOnTheStartSceneContinuesStartUp) {
    for (auto fill : {ads::AdFill::Fill, ads::AdFill::NoFill}) {
        SCOPED_TRACE(fill == ads::AdFill::Fill ? "loaded" : "no fill");
        // Each round needs a new fixture. The framework has already called SetUp before the body
        // and calls TearDown after it, so tearing down first and setting up again keeps the calls
        // paired.
        TearDown();
        SetUp();
        Settings::Override("PluginManager.NextScene", "menu");
        auto rig = BuildRig(Record(0), true);
        rig.pm->NextScene = "menu";
        auto& net = ads::DesktopAdNetwork::Instance();
        net.SetBehaviour(ads::AdFormat::Interstitial, {fill, 0.0});
        // The rig is built before this scene change and used after it, so its objects have to
        // survive the load. Build index 0 is the start scene that the handler treats differently.
        app->engine().LoadSceneNow(0);
        ASSERT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
        rig.pm->lastShown = 1;
        rig.pm->RequestInterstitial();
        ASSERT_TRUE(FramesUntil([&] { return rig.admob->isIntialized; }));
        app->Frames(2);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
        // A filled request leaves ADMOB ready even though the scene has moved on. Without a fill
        // the state stays LOADING, because no retry follows to change it.
        EXPECT_EQ(rig.pm->LoadedAd, fill == ads::AdFill::Fill ? ADS::ADMOB : ADS::LOADING);
        EXPECT_EQ(net.loadCount(ads::AdFormat::Interstitial), 1);  // no retry on the start scene
    }
}

// What the player sees: the network's overlay in the game window.
class AdOverlayTest : public PluginTest {
protected:
    // Looks the presenter up in the scene on every call. The tests call it after BuildRig, and
    // those that rebuild the fixture must fetch it again, since an earlier reference belongs to
    // the old scene.
    ads::AdOverlayPresenter& Presenter() {
        auto* p = FindObjectOfType<ads::AdOverlayPresenter>(true);
        EXPECT_TRUE(p);
        return *p;
    }
};

TEST_F(AdOverlayTest, AnInterstitialCoversTheScreenUntilItsCloseButtonIsPressed) {
    auto rig = BuildRig(Record(0), true);
    rig.pm->lastShown = 1;
    rig.pm->RequestInterstitial();
    ASSERT_TRUE(FramesUntil([&] { return rig.pm->LoadedAd == ADS::ADMOB; }));
    auto& overlay = Presenter();
    // A loaded interstitial stays hidden until the game asks for it to be shown.
    EXPECT_FALSE(overlay.fullScreenPanel()->activeSelf());
    int closed = 0;
    // Subscribes to the ad object that has just loaded, before it is shown, so that the count
    // covers its whole time on screen.
    rig.admob->interstitial->OnAdClosed += [&closed] { ++closed; };
    rig.pm->ShowInterstialAd();
    app->Frame();
    ASSERT_TRUE(overlay.fullScreenPanel()->activeSelf());
    EXPECT_TRUE(overlay.gameObject().GetComponent<Canvas>()->modal);  // nothing beneath gets a tap
    auto* creative = overlay.fullScreenPanel()->transform().Find("Creative");
    ASSERT_TRUE(creative);
    auto* image = creative->gameObject().GetComponent<Image>();
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->texture->width(), 640);
    // The countdown belongs to rewarded videos; an interstitial leaves its text empty.
    EXPECT_EQ(overlay.countdownText()->text, "");
    overlay.closeButton()->Click();
    // Closing takes effect over the following frames. WaitIdle then lets the network finish, so a
    // second close event would have had time to spoil the count of 1.
    ASSERT_TRUE(FramesUntil([&] { return !overlay.fullScreenPanel()->activeSelf(); }));
    ads::DesktopAdNetwork::Instance().WaitIdle();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(overlay.gameObject().GetComponent<Canvas>()->modal);
}

TEST_F(AdOverlayTest, ARewardedVideoCountsDownToItsRewardInRealTime) {
    auto rig = BuildRig(Record(), true);
    // Two seconds keep the test short and still allow two different countdown texts to be seen.
    ads::DesktopAdNetwork::Instance().SetRewardSeconds(2);
    rig.pm->RequestRewardedVideoAd();
    ASSERT_TRUE(FramesUntil([&] { return rig.pm->LoadedRewardedAd == ADS::ADMOB; }));
    std::vector<bool> results;
    Time::timeScale = 0;  // the game is paused under the video; the countdown still runs
    rig.pm->ShowRewardVideoWithCallback([&](bool ok) { results.push_back(ok); });
    app->Frame();
    auto& overlay = Presenter();
    EXPECT_EQ(overlay.countdownText()->text, "Reward in 2 s");
    // After about 1.2 of the 2 seconds some 0.8 are left, and the text says 1 s: the remaining
    // time is rounded up, so it does not show 0 while the reward is still pending.
    app->Run(1.2);
    EXPECT_EQ(overlay.countdownText()->text, "Reward in 1 s");
    // The result arrives when the countdown ends, while the video is still open and before the
    // close button is pressed.
    ASSERT_TRUE(FramesUntil([&] { return !results.empty(); }));
    app->Frame();
    EXPECT_EQ(overlay.countdownText()->text, "Reward earned");
    overlay.closeButton()->Click();
    ASSERT_TRUE(FramesUntil([&] { return !overlay.fullScreenPanel()->activeSelf(); }));
    // Exactly one true: closing the video after the reward does not call the callback a second
    // time.
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(AdOverlayTest, BannersAreDrawnAtTheirSizeAndPosition) {
    auto rig = BuildRig(Record(), true);
    rig.pm->ShowBanner(BannerType::Banner, ads::AdPosition::Bottom);
    rig.pm->ShowBanner(BannerType::MiniBanner, ads::AdPosition::Top);
    auto& overlay = Presenter();
    ASSERT_TRUE(FramesUntil([&] { return overlay.visibleBannerCount() == 2; }));
    auto images = overlay.gameObject().GetComponentsInChildren<Image>(false);
    std::vector<std::pair<Vector2, Vector2>> drawn;  // size, anchor
    for (auto* image : images) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It skips the overlay's other images, such as the full-screen creative.
        if (image->gameObject().name.rfind("Banner", 0) != 0) continue;
        auto& rt = RectTransform::Of(image->gameObject());
        drawn.push_back({rt.sizeDelta, rt.anchorMin});
        EXPECT_TRUE(image->sprite);
    }
    ASSERT_EQ(drawn.size(), 2u);
    // Looks for a matching pair anywhere in the list, so the test does not depend on the order in
    // which the banners are drawn. Exact float comparison works because these values are stored
    // without rounding.
    auto has = [&](Vector2 size, Vector2 anchor) {
        for (auto& [s, a] : drawn)
            if (s.x == size.x && s.y == size.y && a.x == anchor.x && a.y == anchor.y) return true;
        return false;
    };
    // An anchor of x 0.5 is the horizontal centre; y 0 is the bottom edge and y 1 the top. The
    // Banner kind is the 300 by 250 rectangle, the mini banner the 320 by 50 strip.
    EXPECT_TRUE(has({300, 250}, {0.5f, 0}));
    EXPECT_TRUE(has({320, 50}, {0.5f, 1}));
    rig.pm->HideBanner(BannerType::Banner);
    app->Frame();
    EXPECT_EQ(overlay.visibleBannerCount(), 1);
}

TEST_F(AdOverlayTest, ThePreviewSettingShowsATestAdOfItsKindWithoutAPlacement) {
    for (const std::string kind : {"interstitial", "rewarded", "banner"}) {
        SCOPED_TRACE(kind);
        TearDown();
        SetUp();
        // The setting has to be in place before BuildRig, because nothing later in the test asks
        // for an ad: the preview appears by itself.
        Settings::Override("MobileAds.preview", kind);
        auto rig = BuildRig(Record(), true);
        auto& overlay = Presenter();
        if (kind == "banner") {
            // The banner preview puts up two banners at once, whereas the other kinds open the
            // full-screen panel.
            ASSERT_TRUE(FramesUntil([&] { return overlay.visibleBannerCount() == 2; }));
        } else {
            ASSERT_TRUE(FramesUntil([&] { return overlay.fullScreenPanel()->activeSelf(); }));
            EXPECT_EQ(ads::DesktopAdNetwork::Instance().CurrentFullScreen()->creative,
                      "ads/" + kind + ".png");
        }
        EXPECT_EQ(rig.pm->LoadedAd, ADS::NONE);  // the game's own state is untouched
    }
}

}  // namespace
}  // namespace qv::test
