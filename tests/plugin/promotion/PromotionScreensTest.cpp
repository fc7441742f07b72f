// The menu house ad, the more-games icon and slider, and the video box through their real components,
// built by the menu's own builders, reading files placed in the data folder as the loader leaves them.
#include <gtest/gtest.h>

#include "PromoTestSupport.h"
#include "content/PromotionPrefabs.h"
#include "platform/core/Application.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoPlayer.h"
#include "plugin/native/StackManager.h"
#include "plugin/native/VorlintLibHandler_Vorlint.h"
#include "plugin/promotion/GifAdShowingHandler.h"
#include "plugin/promotion/MenuAdHandler_Vorlint.h"
#include "plugin/promotion/SliderMenuAdHandler.h"
#include "plugin/promotion/SliderView_Item_vorlint.h"
#include "plugin/promotion/SliderView_Vorlint.h"

namespace qv::test {
namespace {

// Adds a settable answer to the recording bridge: a package counts as installed when the test has
// listed it.
class InstalledBridge : public RecordingBridge {
public:
    std::vector<std::string> installed;
    bool IsGameAlreadyInstalled(const std::string& pkg) override {
        return std::find(installed.begin(), installed.end(), pkg) != installed.end();
    }
};

// The order matters: the index is the number in the file names, so trolleydash at index 1 belongs
// to AD1.jpg and AD1_I.png. PlaceSliderFiles lists its stems in the same order.
const std::vector<std::string> kGames = {"com.vorlint.racer", "com.vorlint.trolleydash",
                                         "com.vorlint.sofaflip"};

// Tests place files and saved data first and open the menu afterwards, since the menu's components
// decide on what they find when the scene starts.
class PromotionScreensTest : public PromoTest {
protected:
    void SetUp() override {
        PromoTest::SetUp();
        // The scene registry outlives a single test, so the scene is registered by the first test
        // that needs it and reused by the others.
        if (!SceneManager::FindDefinition("PromoMenu"))
            SceneManager::RegisterScene("PromoMenu", 1, [](Scene& s) {
                s.CreateGameObject("Main Camera");
                AddPromotionToMenu(s);
            });
        // The flag is static and survives from test to test. Left at true, it would make the menu
        // ad count as already shown in this run.
        MenuAdHandler_Vorlint::isAdLoaded = false;
        Settings::Override("MenuAdHandler_Vorlint.PresentAdIndex", "0");
        Application::ResetForTests();
        Input::Reset();
        bridgeInstalled = ScopedService<NativeBridge>::Install(bridge);
    }

    // The framework object, a saved set of the configured version, and the menu.
    PromoRig OpenMenu(std::vector<ADS> menuAds = {ADS::VORLINT}, bool savedSet = true) {
        CommonData common;
        common.MenuAd.VorlintAd = {"", "", "com.vorlint.racer"};
        // Version 3 is the one the saved set gets below. Without a saved set the versions differ,
        // and the menu treats the set as out of date.
        common.MiniMoreGames = {true, "", kGames, 3};
        common.GifAd = {"", "com.vorlint.racer", "Bathtub Racer"};
        rig = BuildPromoRig(common);
        rig.data->BaseData.MenuAds = std::move(menuAds);
        rig.pm->NextScene = "PromoMenu";
        if (savedSet) {
            rig.saved->GameData->miniMoregames = kGames;
            rig.saved->GameData->miniMoregamesVersion = 3;
            // On disk too: falling through the menu ad reloads the record.
            rig.saved->SetLocalData(GameDataHandler::LocalGameDataPath(), *rig.saved->GameData);
        }
        // This load is counted as well, so `loads` is 1 when OpenMenu returns and nothing else has
        // changed the scene.
        app->engine().LoadSceneNow("PromoMenu");
        app->Frames(3);
        return rig;
    }
    // Copies landscape pictures and icons under the numbered names. copy_file throws when the
    // target exists, so this can run once per data folder.
    static void PlaceSliderFiles() {
        const char* stems[] = {"racer", "trolleydash", "sofaflip"};
        for (int i = 0; i < 3; ++i) {
            std::filesystem::copy_file(Sample(std::string("minigames/") + stems[i] + "_L.jpg"),
                                       DataFile("AD" + std::to_string(i) + ".jpg"));
            std::filesystem::copy_file(Sample(std::string("minigames/") + stems[i] + "_I.png"),
                                       DataFile("AD" + std::to_string(i) + "_I.png"));
        }
    }
    static GameObject* Find(const std::string& path) { return GameObject::Find(path); }

    InstalledBridge bridge;
    // Declared after `bridge` and therefore destroyed before it, so the installation does not
    // outlast the object it refers to.
    ServiceInstallation bridgeInstalled;
    PromoRig rig;
};

// ---- Menu house ad ----------------------------------------------------------------------------------

TEST_F(PromotionScreensTest, MenuHouseAdShowsThePictureAndClosesIntoTheGame) {
    // A portrait picture is used so that the height and width checks below would notice swapped
    // sides.
    std::filesystem::copy_file(Sample("menuad/vorlint_menu_ad_portrait.jpg"), DataFile("vorlint_ad.jpg"));
    OpenMenu({ADS::VORLINT}, /*savedSet=*/false);
    auto* handler = MenuAdHandler_Vorlint::Instance.get();
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(handler->MenuAd->activeSelf());
    // The texture takes the picture's own size and the sprite covers all of it.
    const auto& sprite = handler->menuAd->sprite;
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->rect.width, static_cast<float>(sprite->texture->width()));
    EXPECT_EQ(sprite->rect.height, static_cast<float>(sprite->texture->height()));
    EXPECT_GT(sprite->texture->height(), sprite->texture->width());
    EXPECT_TRUE(MenuAdHandler_Vorlint::isAdLoaded);

    // The click opens the store but leaves the panel up; closing is left to the return to the
    // game, played here by OnApplicationPause(false).
    handler->OnAdClick();
    EXPECT_EQ(Application::openedURLs().back(), "market://details?id=com.vorlint.racer");
    EXPECT_TRUE(handler->MenuAd->activeSelf());
    // Back from the store: the panel closes, the game goes on and the out-of-date set is refreshed.
    handler->OnApplicationPause(false);
    EXPECT_FALSE(handler->MenuAd->activeSelf());
    // OpenMenu stored no set, so the saved version is not 3 and closing the panel starts a sweep.
    EXPECT_TRUE(VorlintAdHandler_Vorlint::Instance->currentSweep() != nullptr);
    // The single load is the one made by OpenMenu. Closing the ad must not add another, as this
    // menu is already the next scene.
    EXPECT_EQ(loads, 1) << "the menu is not loaded again";
}

// Five separate reasons keep the panel closed, and the table varies one at a time. The last two
// rows have a usable picture, so there the installed game or the earlier showing is what decides.
TEST_F(PromotionScreensTest, MenuHouseAdFallsThroughWithoutAUsablePicture) {
    struct Case {
        const char* name;
        const char* file;  // placed as the picture; null: none
        std::vector<std::string> excluded, installed;
        bool shownBefore;
    };
    const Case cases[] = {
        {"no picture", nullptr, {}, {}, false},
        {"a file that is not a picture", "share/quorvanta.txt", {}, {}, false},
        {"this game excluded", "menuad/vorlint_menu_ad.jpg", {"com.vorlint.quorvanta"}, {}, false},
        {"promoted game installed", "menuad/vorlint_menu_ad.jpg", {}, {"com.vorlint.racer"}, false},
        {"already shown in this run", "menuad/vorlint_menu_ad.jpg", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first because copy_file below refuses to overwrite the picture of the previous
        // case.
        HouseAdFiles::Remove(HouseAdFiles::MenuPicture());
        if (c.file) std::filesystem::copy_file(Sample(c.file), DataFile("vorlint_ad.jpg"));
        bridge.installed = c.installed;
        MenuAdHandler_Vorlint::isAdLoaded = c.shownBefore;
        CommonData common;
        // The excluded list names games that must not show the ad. It is matched against this
        // game's own identifier, com.vorlint.quorvanta, and not against the promoted package.
        common.MenuAd = {c.excluded, {"", "", "com.vorlint.racer"}};
        rig = BuildPromoRig(common);
        rig.data->BaseData.MenuAds = {ADS::VORLINT};
        rig.pm->NextScene = "PromoMenu";
        app->engine().LoadSceneNow("PromoMenu");
        app->Frames(3);
        EXPECT_FALSE(MenuAdHandler_Vorlint::Instance->MenuAd->activeSelf());
        // Falling through reloads the saved record, which must be present again afterwards.
        EXPECT_TRUE(rig.saved->GameData.has_value());
        Destroy(rig.pm->gameObject());
        app->Frame();
    }
}

// The slot index picks a source from the list. When that source has nothing to show, the next
// scene is loaded and an out-of-date set is swept; when the index lies past the end, as with index
// 1 in a list of one, neither happens.
TEST_F(PromotionScreensTest, MenuAdSlotsDecideWhetherTheGameGoesOn) {
    struct Case {
        const char* name;
        std::vector<ADS> menuAds;
        int presentAdIndex;
        // `savedVersionCurrent` stores version 3, equal to the configured one, so no sweep is due;
        // otherwise 0 is stored and one is expected.
        bool savedVersionCurrent, goesOn, sweeps;
    };
    const Case cases[] = {
        {"AdMob first, no interstitial ready", {ADS::ADMOB}, 0, false, true, true},
        {"no source", {ADS::NONE}, 0, false, true, true},
        {"slot past the list's end", {ADS::VORLINT}, 1, false, false, false},
        {"house ad without a picture, set up to date", {ADS::VORLINT}, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the scene is loaded, so that the menu component is built with this index.
        Settings::Override("MenuAdHandler_Vorlint.PresentAdIndex", std::to_string(c.presentAdIndex));
        MenuAdHandler_Vorlint::isAdLoaded = false;
        CommonData common;
        // Nothing is expected to answer at this address. The test asks whether a sweep was
        // started, not whether it got its files.
        common.MiniMoreGames = {true, "http://127.0.0.1:9/", {"com.vorlint.racer"}, 3};
        rig = BuildPromoRig(common);
        rig.data->BaseData.MenuAds = c.menuAds;
        rig.saved->GameData->miniMoregamesVersion = c.savedVersionCurrent ? 3 : 0;
        rig.saved->SetLocalData(GameDataHandler::LocalGameDataPath(), *rig.saved->GameData);
        app->engine().LoadSceneNow("PromoMenu");
        // Loading the menu has itself raised the counter. Cleared here, it shows the loads that
        // the menu triggers in the next four frames.
        loads = 0;
        app->Frames(4);
        EXPECT_EQ(loads > 0, c.goesOn);  // the next scene ("PolicyLevel") is loaded
        EXPECT_EQ(rig.ad->currentSweep() != nullptr, c.sweeps);
        Destroy(rig.pm->gameObject());
        app->Frame();
    }
}

// ---- Slider -----------------------------------------------------------------------------------------

TEST_F(PromotionScreensTest, SliderLeavesInstalledGamesOutAndKeepsItsDotsOnTheirGames) {
    PlaceSliderFiles();
    bridge.installed = {"com.vorlint.trolleydash"};
    OpenMenu();
    auto* handler = SliderMenuAdHandler::Instance.get();
    ASSERT_NE(handler, nullptr);
    // The installed game drops out and the others keep their order, so positions in this list no
    // longer equal file numbers: sofaflip is at 1 here but its files are numbered 2.
    EXPECT_EQ(handler->pkgs, (std::vector<std::string>{"com.vorlint.racer", "com.vorlint.sofaflip"}));
    handler->ShowMenuAdSlider();
    app->Frames(2);
    auto* view = SliderView_Vorlint::Instance.get();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->childCount, 2);
    EXPECT_TRUE(handler->Dots[0]->gameObject().activeSelf());
    // The dot of the installed game is hidden in place and the later dots do not move up, so dot 2
    // still stands for sofaflip.
    EXPECT_FALSE(handler->Dots[1]->gameObject().activeSelf());
    EXPECT_TRUE(handler->Dots[2]->gameObject().activeSelf());
    // Pages carry their own pictures (the second page shows the third file).
    auto pageTexture = [&](int p) {
        return view->items[p]->gameObject().GetComponent<Image>()->sprite->texture;
    };
    // Compared by width with the third file, which tells the right picture from the wrong one as
    // long as their widths differ.
    EXPECT_EQ(pageTexture(1)->width(), HouseAdFiles::LoadPicture(HouseAdFiles::SliderPicture(2))->width());

    view->Arrow("Right");
    app->Frame();
    // Page 1 lights dot 2, because a dot follows the game's file number and not the page number.
    EXPECT_EQ(handler->Dots[2]->sprite, view->CheckedImage);
    EXPECT_EQ(handler->Dots[0]->sprite, view->UnCheckedImage);
    // The button on the second page must lead to sofaflip; using the page number as an index into
    // the full list would open trolleydash.
    view->items[1]->gameObject().GetComponent<SliderView_Item_vorlint>()->DownloadNow();
    EXPECT_EQ(Application::openedURLs().back(), "market://details?id=com.vorlint.sofaflip");
}

// Arrows, drags and flicks change ShowingItem, and the row then slides towards that page over
// several frames. The first parts check the page chosen, the last part the speed of the slide.
TEST_F(PromotionScreensTest, SliderPagesByArrowsAndSwipesAndSlidesAtItsSpeed) {
    PlaceSliderFiles();
    OpenMenu();
    SliderMenuAdHandler::Instance->ShowMenuAdSlider();
    app->Frames(2);
    auto* view = SliderView_Vorlint::Instance.get();
    ASSERT_EQ(view->childCount, 3);
    const float W = view->PageWidth();
    // Sixty frames are meant to let a slide finish, so that the next gesture starts from a row at
    // rest.
    auto settle = [&] { app->Frames(60); };

    // Arrows wrap at both ends.
    view->Arrow("Left");
    EXPECT_EQ(view->ShowingItem, 2);
    view->Arrow("Right");
    EXPECT_EQ(view->ShowingItem, 0);
    // A direction other than Left or Right leaves the page as it is.
    view->Arrow("Up");
    EXPECT_EQ(view->ShowingItem, 0);

    struct Swipe {
        const char* name;
        std::vector<float> xs;  // pointer x per held frame, pressed at the first and released at the last
        int from, to;
    };
    // A quarter of the screen width is the distance that counts when the pointer has stopped
    // before the release.
    const float q = static_cast<float>(Screen::width / 4);
    // The last movement decides if there is one: 700 to 650 goes leftwards, so page 2 moves on and
    // wraps to 0. If the pointer has stopped, the whole distance counts: q + 10 to the right
    // passes the quarter and goes from 1 back to 0, the same to the left goes to 2, and 20 units
    // are too few to leave page 1.
    const Swipe swipes[] = {
        {"last movement leftwards, from the last page", {900, 700, 650}, 2, 0},
        {"last movement rightwards", {300, 320, 360}, 1, 0},
        {"slow drag right beyond a quarter, stopped", {200, 200 + q / 2, 200 + q + 10, 200 + q + 10}, 1, 0},
        {"slow drag left beyond a quarter, stopped", {900, 900 - q - 10, 900 - q - 10}, 1, 2},
        {"short drag that stopped", {500, 520, 520}, 1, 1},
    };
    for (const Swipe& s : swipes) {
        SCOPED_TRACE(s.name);
        // Puts the view on the starting page directly; the frames in settle() then bring the row
        // there.
        view->ShowingItem = s.from;
        settle();
        // Press, moves and release are spread over separate frames, because the view works out its
        // movement from one frame to the next.
        Input::InjectMouseButton(0, true, {s.xs.front(), 300});
        app->Frame();
        for (size_t i = 1; i < s.xs.size(); ++i) {
            Input::InjectMouseMove({s.xs[i], 300});
            app->Frame();
        }
        // Released where the last move ended, so the release adds no movement of its own and the
        // last step of `xs` stays decisive.
        Input::InjectMouseButton(0, false, {s.xs.back(), 300});
        app->Frame();
        EXPECT_EQ(view->ShowingItem, s.to);
    }

    // A fast flick: the row slides 100 units a frame until it reaches the page.
    view->ShowingItem = 0;
    settle();
    Input::InjectMouseButton(0, true, {900, 300});
    app->Frame();
    Input::InjectMouseMove({650, 300});
    app->Frame();
    Input::InjectMouseButton(0, false, {650, 300});
    app->Frame();
    // From 900 to 650 is 250 units in one frame, which the limit cuts to 100. fabs leaves the sign
    // of the stored value open; the direction is checked on the row itself.
    EXPECT_EQ(std::fabs(view->delta.x), 100);  // a speed of 250 clamped to 100
    const float before = view->Content->anchoredPosition.x;
    app->Frame();
    EXPECT_FLOAT_EQ(view->Content->anchoredPosition.x, before - 100);
    settle();
    // The leftward flick has gone from page 0 to page 1, and page 1 rests at one page width to the
    // left of the start.
    EXPECT_FLOAT_EQ(view->Content->anchoredPosition.x, -W);
}

TEST_F(PromotionScreensTest, IconOpensTheSliderOnItsGameAndTheBackKeyClosesIt) {
    PlaceSliderFiles();
    OpenMenu();
    app->Frames(2);
    auto* handler = SliderMenuAdHandler::Instance.get();
    GameObject& icon = *handler->SliderMenuAdIcon.get();
    ASSERT_TRUE(icon.activeSelf());
    ASSERT_TRUE(icon.GetComponent<Image>()->sprite);
    // The icon's own motion: a pulse.
    const float s0 = icon.transform().localScale().x;
    // Two samples 0.3 seconds apart are enough to see the scale change; the pulse must also stay
    // at or below 1.12, with a small allowance for rounding.
    app->Run(0.3);
    const float s1 = icon.transform().localScale().x;
    EXPECT_NE(s0, s1);
    EXPECT_LE(s1, 1.12f + 1e-4f);

    // The native bridge reads the back key and keeps the stack; the recording bridge stays the one asked.
    GameObject* stack = &GameObject::Create("Stack");
    stack->AddComponent<VorlintLibHandler_Vorlint>();
    stack->AddComponent<StackManager>();
    // Installed once more after the component was added, so that questions about installed games
    // still go to the test's bridge.
    bridgeInstalled = ScopedService<NativeBridge>::Install(bridge);
    handler->OnIconClick();
    app->Frames(2);
    EXPECT_TRUE(handler->SliderMenuAd->activeSelf());
    // The slider opens on the game the icon is showing at that moment and not on the first page.
    EXPECT_EQ(SliderView_Vorlint::Instance->ShowingItem, handler->iconIndex);
    // Opening the slider puts one page on the stack, which is what the back key takes off again
    // below.
    EXPECT_EQ(StackManager::Current()->pages.size(), 1u);

    // The key goes down for one frame and up in the next, so it is seen as a single press.
    Input::InjectKey(KeyCode::Escape, true);
    app->Frame();
    Input::InjectKey(KeyCode::Escape, false);
    app->Frames(2);
    EXPECT_FALSE(handler->SliderMenuAd->activeSelf());
    EXPECT_TRUE(StackManager::Current()->pages.empty());
    EXPECT_TRUE(icon.activeSelf());
}

TEST_F(PromotionScreensTest, NoUsableSetShowsNeitherIconNorSlider) {
    PlaceSliderFiles();
    // The picture files are in place but no set is saved. The saved set and not the presence of
    // files decides, so the explicit request to show the slider has no effect either.
    OpenMenu({ADS::NONE}, /*savedSet=*/false);
    auto* handler = SliderMenuAdHandler::Instance.get();
    handler->ShowMenuAdSlider();
    app->Frames(2);
    EXPECT_FALSE(handler->SliderMenuAdIcon->activeSelf());
    EXPECT_FALSE(handler->SliderMenuAd->activeSelf());
}

// ---- Video box --------------------------------------------------------------------------------------

TEST_F(PromotionScreensTest, VideoBoxPlaysTheDownloadedFileAndFramesMove) {
    std::filesystem::copy_file(Sample("video/quorvanta_promo.mp4"), DataFile("vorlint_gif_ad.mp4"));
    CommonData common;
    common.GifAd = {"", "com.vorlint.racer", "Bathtub Racer"};
    rig = BuildPromoRig(common);
    // Reports the video step as finished without a download. This comes before the menu is loaded,
    // so the box finds the step done when it starts.
    rig.gif->OnGifAdLoaded();
    rig.pm->NextScene = "PromoMenu";
    app->engine().LoadSceneNow("PromoMenu");
    app->Frames(3);
    auto* box = GifAdShowingHandler::Instace.get();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isLoaded);
    // A scale of 1 means the box is shown; while it waits for a playable file it is kept at 0.
    EXPECT_EQ(box->transform().parent()->localScale().x, 1.0f);
    EXPECT_EQ(box->GameName->text, "Bathtub Racer");
    ASSERT_TRUE(box->board->texture);
    // The board displays the very texture the player draws into, so new video frames appear
    // without a copy.
    EXPECT_EQ(box->board->texture, box->videoPlayer->targetTexture);
    const auto first = box->board->texture->pixels();
    app->Run(0.5);
    // The pixels differ after half a second, which shows that the video runs and does not stop at
    // its first picture.
    EXPECT_NE(box->board->texture->pixels(), first);
    box->onClick();
    EXPECT_EQ(Application::openedURLs().back(), "market://details?id=com.vorlint.racer");
}

TEST_F(PromotionScreensTest, VideoBoxHidesUntilTheVideoIsReady) {
    CommonData common;
    common.GifAd = {"", "com.vorlint.racer", "Bathtub Racer"};
    rig = BuildPromoRig(common);
    rig.pm->NextScene = "PromoMenu";
    app->engine().LoadSceneNow("PromoMenu");
    // The step has not been reported as finished at this point, so the box meets its first check
    // too early.
    app->Frames(2);
    // Activated before the video step finished: hidden, and it stays so by itself.
    auto* box = GifAdShowingHandler::Instace.get();
    ASSERT_NE(box, nullptr);
    GameObject& boxObject = box->transform().parent()->gameObject();
    EXPECT_FALSE(boxObject.activeSelf());
    // Finishing the step later does not bring the box back by itself; it has to be shown again
    // with showAd().
    rig.gif->OnGifAdLoaded();
    app->Frames(2);
    EXPECT_FALSE(boxObject.activeSelf());

    // Shown again with the step done but no playable file: collapsed while it checks once a second.
    box->showAd();
    app->Frames(2);
    EXPECT_TRUE(boxObject.activeSelf());
    // The object is active but scaled to 0, so the box takes up no visible space while its check
    // goes on.
    EXPECT_EQ(boxObject.transform().localScale().x, 0.0f);
    std::filesystem::copy_file(Sample("video/quorvanta_promo.mp4"), DataFile("vorlint_gif_ad.mp4"));
    // Slightly longer than the one-second interval, so that at least one check falls after the
    // file was placed.
    app->Run(1.1);
    EXPECT_EQ(boxObject.transform().localScale().x, 1.0f);
    EXPECT_TRUE(box->isLoaded);
}

}  // namespace
}  // namespace qv::test
