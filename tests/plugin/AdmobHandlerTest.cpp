// The AdMob handler through the desktop ad network: banners, interstitial loads on the start scene and
// elsewhere, and requests made while offline.
#include "PluginTestSupport.h"
#include "platform/services/ads/BannerView.h"
#include "platform/services/ads/InterstitialAd.h"

namespace qv::test {
namespace {

class AdmobHandlerTest : public PluginTest {};

TEST_F(AdmobHandlerTest, BannerViewsAreReCreatedOnlyForANewPosition) {
    auto rig = BuildRig(Record(), true);
    auto& net = ads::DesktopAdNetwork::Instance();
    using ads::AdPosition;
    rig.pm->ShowBanner(BannerType::Banner, AdPosition::Bottom);
    rig.pm->ShowBanner(BannerType::Banner, AdPosition::Bottom);
    EXPECT_EQ(net.bannerViewsCreated(), 1);
    ASSERT_TRUE(FramesUntil([&] {
        auto b = net.Banners();
        return b.size() == 1 && b[0].loaded && b[0].visible;
    }));
    EXPECT_EQ(net.Banners()[0].size, ads::AdSize::MediumRectangle());
    auto first = rig.admob->bannerView;
    rig.pm->HideBanner(BannerType::Banner);
    EXPECT_FALSE(net.Banners()[0].visible);
    rig.pm->ShowBanner(BannerType::Banner, AdPosition::Bottom);  // the kept view is shown again
    EXPECT_EQ(rig.admob->bannerView, first);
    EXPECT_TRUE(net.Banners()[0].visible);
    rig.pm->ShowBanner(BannerType::Banner, AdPosition::Top);  // a new position: a new view
    EXPECT_EQ(net.bannerViewsCreated(), 2);
    EXPECT_TRUE(first->isDestroyed());
    ASSERT_EQ(net.Banners().size(), 1u);
    EXPECT_EQ(net.Banners()[0].position, AdPosition::Top);
    EXPECT_EQ(rig.admob->PreviousBannerViewAdPosition, AdPosition::Top);

    // The other two kinds have their own views and sizes.
    rig.pm->ShowBanner(BannerType::MiniBanner, AdPosition::Bottom);
    rig.pm->ShowBanner(BannerType::AdaptiveBanner, AdPosition::Top);
    EXPECT_EQ(net.bannerViewsCreated(), 4);
    EXPECT_EQ(rig.admob->MiniBannerView->size, ads::AdSize::Banner());
    EXPECT_TRUE(rig.admob->AdaptiveBannerView->size.adaptive);
    EXPECT_EQ(rig.admob->AdaptiveBannerView->size.width, ads::AdSize::FullWidth);
}

TEST_F(AdmobHandlerTest, BannersNeedConnectivityAndTheirSwitch) {
    auto rig = BuildRig(Record(), false);
    auto& net = ads::DesktopAdNetwork::Instance();
    rig.pm->ShowBanner(BannerType::Banner, ads::AdPosition::Bottom);
    EXPECT_FALSE(rig.admob->IsBannerAdAvailable());
    rig.pm->isInternetAvailable = true;
    rig.data->BaseData.isMiniBannerAdAvailable = false;
    rig.pm->ShowBanner(BannerType::MiniBanner, ads::AdPosition::Bottom);
    EXPECT_FALSE(rig.admob->IsMiniBannerAdAvailable());
    EXPECT_TRUE(rig.admob->IsAdaptiveBannerAdAvailable());
    EXPECT_EQ(net.bannerViewsCreated(), 0);
}

TEST_F(AdmobHandlerTest, ARequestRoutineStartedOfflineEndsWithoutTouchingTheSdk) {
    auto rig = BuildRig(Record(), true);
    auto& net = ads::DesktopAdNetwork::Instance();
    rig.pm->OnServerDataLoaded();
    rig.pm->RequestInterstitial();
    rig.pm->isInternetAvailable = false;  // gone before the routine's first frame
    app->Frames(30);
    EXPECT_EQ(net.loadCount(ads::AdFormat::Interstitial), 0);
    EXPECT_EQ(rig.pm->LoadedAd, ADS::LOADING);
}

TEST_F(AdmobHandlerTest, InterstitialFailuresOutsideTheStartSceneRetryAlongTheList) {
    auto rig = BuildRig(Record(0), true);
    auto& net = ads::DesktopAdNetwork::Instance();
    net.SetBehaviour(ads::AdFormat::Interstitial, {ads::AdFill::Fail, 0.0});
    LogCapture log;
    rig.pm->lastShown = 1;
    rig.pm->RequestInterstitial();
    ASSERT_TRUE(FramesUntil([&] { return net.loadCount(ads::AdFormat::Interstitial) >= 3; }));
    EXPECT_GE(log.Count("Admob Request Failed"), 2);
    net.SetBehaviour(ads::AdFormat::Interstitial, {ads::AdFill::Fill, 0.0});
    ASSERT_TRUE(FramesUntil([&] { return rig.pm->LoadedAd == ADS::ADMOB; }));
    EXPECT_TRUE(rig.admob->IsInterstitialReady());
}

// On the start scene the first interstitial outcome lets start-up continue, and a loaded one is still
// the ready ad.
TEST_F(AdmobHandlerTest, AnInterstitialOutcomeOnTheStartSceneContinuesStartUp) {
    for (auto fill : {ads::AdFill::Fill, ads::AdFill::NoFill}) {
        SCOPED_TRACE(fill == ads::AdFill::Fill ? "loaded" : "no fill");
        TearDown();
        SetUp();
        Settings::Override("PluginManager.NextScene", "menu");
        auto rig = BuildRig(Record(0), true);
        rig.pm->NextScene = "menu";
        auto& net = ads::DesktopAdNetwork::Instance();
        net.SetBehaviour(ads::AdFormat::Interstitial, {fill, 0.0});
        app->engine().LoadSceneNow(0);
        ASSERT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
        rig.pm->lastShown = 1;
        rig.pm->RequestInterstitial();
        ASSERT_TRUE(FramesUntil([&] { return rig.admob->isIntialized; }));
        app->Frames(2);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
        EXPECT_EQ(rig.pm->LoadedAd, fill == ads::AdFill::Fill ? ADS::ADMOB : ADS::LOADING);
        EXPECT_EQ(net.loadCount(ads::AdFormat::Interstitial), 1);  // no retry on the start scene
    }
}

}  // namespace
}  // namespace qv::test
