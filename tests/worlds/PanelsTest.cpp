// The level interface's panels driven as a player drives them: the ride ends, the panel opens, buttons are
// tapped, and the rewarded videos end through the framework's facade (watched or closed early).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "plugin/core/ADS.h"
#include "plugin/core/GameDataHandler.h"
#include "plugin/promotion/SliderMenuAdHandler.h"
#include "plugin/promotion/SliderView_Vorlint.h"
#include "plugin/social/GPGSIds.h"
#include "ride/Audio.h"
#include "ride/LevelCompleteHandler.h"
#include "ride/UIHandler.h"
#include "ride/tryAgainHandler.h"
#include "worlds/WorldsTestSupport.h"

namespace qv::test {
namespace {

// Finds a button by its full path. The two checks tell a missing object from an object that has no
// Button; callers need both to be there, since they get a reference.
Button& ButtonAt(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    Button* b = go ? go->GetComponent<Button>() : nullptr;
    EXPECT_NE(b, nullptr) << path;
    return *b;
}
// The sample folder is a macro that the build has to define.
std::filesystem::path Sample(const std::string& file) {
    return std::filesystem::path(QUORVANTA_SERVER_SAMPLE_DIR) / "files" / "minigames" / file;
}
// A missing object counts as inactive, so EXPECT_FALSE(Active(...)) alone does not prove that the
// path exists.
bool Active(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    return go && go->activeInHierarchy();
}

class PanelsTest : public WorldsTest {
protected:
    // Fixes the reward through the settings before the world loads, then ends the ride as a
    // success. The two seconds let the panel pay and bring in its buttons, which the tests check
    // right afterwards.
    void OpenLevelComplete(int reward) {
        Settings::Override("LevelCompleteHandler.RewardCash", std::to_string(reward));
        StartAt(kPanelWorld);
        // Read after the start and before the panel opens, so that later differences hold only
        // what the panel paid.
        cashBefore = Cash();
        UIHandler::instance->CallLevelCompleteBg();
        app->Run(2.0);
    }
    // The failed-ride counterpart; it needs no override because this panel pays a fixed 100.
    void OpenTryAgain() {
        StartAt(kPanelWorld);
        cashBefore = Cash();
        UIHandler::instance->CallTryAgainBg();
        app->Run(2.0);
    }
    // The facade holds the panel's callback; the video ends as the player lets it.
    void EndVideo(bool watched) {
        // The callback is registered by a tap on one of the panel's video buttons, so that tap
        // must come before this call.
        ASSERT_TRUE(static_cast<bool>(pm->RewardSuccessEvent)) << "no rewarded video was asked for";
        if (watched)
            pm->OnRewardedVideoFinished();
        else
            pm->OnRewardVideoMiddleClosed();
        app->Frames(2);
    }
    int cashBefore = 0;
};

// Both roots end in a slash, so a child's path can be appended directly.
const std::string LC = "LevelCanvas/LevelComplete/Card/";
const std::string TA = "LevelCanvas/TryAgain/Card/";

// Stars change at 700 and 900: 699 still shows one and 700 two, 899 two and 900 three. The cases
// sit on both sides of each step and at the ends of the reward range.
TEST_F(PanelsTest, TheRewardPaysOnceAndShowsItsStars) {
    struct Case {
        int reward, stars;
    };
    for (Case c : {Case{500, 1}, {699, 1}, {700, 2}, {899, 2}, {900, 3}, {999, 3}}) {
        SCOPED_TRACE(c.reward);
        // Each case needs cash, preferences and recorded calls from a new start; otherwise the
        // single leaderboard call expected below would add up over the cases.
        TearDown();
        SetUp();
        OpenLevelComplete(c.reward);
        EXPECT_EQ(Cash() - cashBefore, c.reward);
        // Each true adds one, so a reward of 700 gives 1 + 1 + 0 = 2.
        int shown = Active(LC + "Stars/Star1") + Active(LC + "Stars/Star2") + Active(LC + "Stars/Star3");
        EXPECT_EQ(shown, c.stars);
        EXPECT_EQ(GameObject::Find(LC + "Reward/Value")->GetComponent<Text>()->text,
                  std::to_string(c.reward));
        EXPECT_EQ(GameObject::Find(LC + "Total/Value")->GetComponent<Text>()->text, std::to_string(Cash()));
        EXPECT_TRUE(Active(LC + "NextButton"));
        // Full scale shows that the button's entrance has finished within the two seconds.
        EXPECT_NEAR(GameObject::Find(LC + "NextButton")->transform().localScale().x, 1.0f, 1e-4f);
        // Exactly one call in all: this first completion must push the score and unlock no
        // achievement.
        ASSERT_EQ(games.calls.size(), 1u);
        EXPECT_EQ(games.calls[0].id, ::GPGSIds::leaderboard_best_score);
        EXPECT_EQ(games.calls[0].score, c.reward);
        EXPECT_EQ(std::count(pages.begin(), pages.end(), "Level_Completed"), 1);
        // Five more seconds with the panel open would reveal a payment repeated by a later frame
        // or a delayed step.
        app->Run(5.0);
        EXPECT_EQ(Cash() - cashBefore, c.reward) << "paid again later";
    }
}

TEST_F(PanelsTest, DrawnRewardsStayBetween500And999) {
    StartAt(kPanelWorld);
    GameObject* lc = UIHandler::instance->LevelComplete.get();
    ASSERT_NE(lc, nullptr);
    for (int i = 0; i < 200; ++i) {
        // The reward is read as soon as SetActive returns, with no frame in between, so it must be
        // in place by then. Switching the panel off again makes the next round a new activation.
        lc->SetActive(true);
        int r = lc->GetComponent<LevelCompleteHandler>()->RewardCash;
        ASSERT_GE(r, 500);
        ASSERT_LE(r, 999);
        lc->SetActive(false);
    }
}

// The count goes up by one when the panel opens, and the new value decides the rest. A stored 9
// becomes 10 and unlocks an achievement, while 10 becomes 11 and unlocks none. The congratulations
// card belongs to a count of 1, reached from an absent key or from a stored 0.
TEST_F(PanelsTest, CompletionCountDrivesCongratsAchievementsAndTheNextScene) {
    struct Case {
        int before;  // "LCCount" before this completion (-1: absent)
        // Only whether this is empty matters below; the expected id is asked from
        // LevelCompleteHandler for the new count.
        const char* achievement;
        bool congrats;
    };
    for (Case c : {Case{-1, "", true},
                   {0, "", true},
                   {1, "", false},
                   {9, "achievement_entertainer", false},
                   {10, "", false},
                   {14, "achievement_mirror_monster", false},
                   {39, "achievement_cool_rocker", false},
                   {40, "", false}}) {
        SCOPED_TRACE(c.before);
        TearDown();
        SetUp();
        // For -1 the key is left out, which must count the same as 0: max(-1, 0) + 1 = 1.
        if (c.before >= 0) PlayerPrefs::SetInt("LCCount", c.before);
        OpenLevelComplete(800);
        EXPECT_EQ(PlayerPrefs::GetInt("LCCount"), std::max(c.before, 0) + 1);
        // Picks the unlock calls out of the record, which also holds the leaderboard score.
        auto unlocked = PlayGames("UnlockAchievment");
        if (*c.achievement)
            EXPECT_EQ(unlocked, std::vector<std::string>{
                                    LevelCompleteHandler::AchievementForCompletions(c.before + 1)});
        else
            EXPECT_TRUE(unlocked.empty());
        ButtonAt(LC + "NextButton").Click();
        app->Frames(2);
        // On a first completion Next stays in the world and opens the card, and it takes the
        // card's own button to move on. Otherwise Next leads straight to the vehicle selection.
        if (c.congrats) {
            EXPECT_EQ(ActiveScene(), kPanelWorld);
            EXPECT_TRUE(Active("LevelCanvas/LevelComplete/CongratsBG"));
            ButtonAt("LevelCanvas/LevelComplete/CongratsBG/Card/LetsGoButton").Click();
            app->Frames(2);
        }
        EXPECT_EQ(ActiveScene(), "VehicleSelection");
    }
}

// Doubling pays whether the video was watched or closed early, while free cash pays 500 only for a
// watched one. After a ride worth 750, doubling adds another 750; after a failed ride it adds 100
// to the 100 already paid.
TEST_F(PanelsTest, RewardedVideosPayByTheirRules) {
    struct Case {
        bool failed;   // the try-again panel (else level complete)
        bool doubled;  // double reward (else free cash)
        bool watched;
        // With -1 the expected sum is 750, the reward that OpenLevelComplete is given below.
        int extra;  // -1: the ride's reward again
    };
    for (Case c : {Case{false, true, true, -1},
                   {false, true, false, -1},
                   {false, false, true, 500},
                   {false, false, false, 0},
                   {true, true, true, 100},
                   {true, true, false, 100},
                   {true, false, true, 500},
                   {true, false, false, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << "failed " << c.failed << " double " << c.doubled << " watched " << c.watched);
        TearDown();
        SetUp();
        if (c.failed)
            OpenTryAgain();
        else
            OpenLevelComplete(750);
        // The panel's own payment is measured first and subtracted later, so the video's share is
        // checked alone.
        int paid = Cash() - cashBefore;
        EXPECT_EQ(paid, c.failed ? 100 : 750);
        const std::string& root = c.failed ? TA : LC;
        // Kept as a reference across the video, to read the same button before the callback and
        // after it.
        Button& doubleButton = ButtonAt(root + "Buttons/DoubleRewardButton");
        ButtonAt(root + (c.doubled ? "Buttons/DoubleRewardButton" : "Buttons/FreeCashButton")).Click();
        // The tap only asks for the video; the button may turn off no sooner than the callback
        // that pays.
        EXPECT_TRUE(doubleButton.interactable) << "turned off before the callback paid";
        EndVideo(c.watched);
        int extra = c.extra < 0 ? 750 : c.extra;
        EXPECT_EQ(Cash() - cashBefore - paid, extra);
        // Doubling can be used once per panel, while taking free cash leaves the double button
        // usable.
        EXPECT_EQ(doubleButton.interactable, !c.doubled);
        if (c.doubled) {
            EXPECT_EQ(bridge.toasts.back(), "Reward Cash Added Succesfully");
        }
        if (c.doubled && !c.failed) {
            EXPECT_EQ(LevelCompleteHandler::DoubleCash, 750);
        }
        // A free-cash video closed early has no toast checked here, only that nothing is paid.
        if (!c.doubled && c.watched) {
            EXPECT_EQ(bridge.toasts.back(), "500 Cash Added Successfully");
        }
        // The total on the card must follow the extra payment too, not just the first one.
        std::string total = (c.failed ? TA : LC) + "Total/Value";
        EXPECT_EQ(GameObject::Find(total)->GetComponent<Text>()->text, std::to_string(Cash()));
    }
}

TEST_F(PanelsTest, AFailedRidePaysOneHundredAndReportsTheFailure) {
    OpenTryAgain();
    EXPECT_EQ(Cash() - cashBefore, 100);
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "Level_Failed"), 1);
    EXPECT_TRUE(Active(TA + "NextButton"));
    ButtonAt(TA + "NextButton").Click();
    app->Frames(2);
    EXPECT_EQ(ActiveScene(), "VehicleSelection");
}

// The video is asked for and the player goes home before it ends. The facade outlives the scene
// and can still report success, but the panel that would have been paid for is gone, so the cash
// must not change.
TEST_F(PanelsTest, ACallbackAfterThePanelsAreGonePaysNothing) {
    OpenLevelComplete(600);
    ButtonAt(LC + "Buttons/DoubleRewardButton").Click();
    ButtonAt(LC + "Buttons/HomeButton").Click();
    app->Frames(3);
    EXPECT_EQ(ActiveScene(), "menu");
    // Read in the menu, after the ride's own 600 has been paid, so only a late payment could
    // change it.
    int before = Cash();
    pm->OnRewardedVideoFinished();
    EXPECT_EQ(Cash(), before);
}

// The pause panel: what each way out leaves behind.
TEST_F(PanelsTest, PauseStopsTimeAndItsWaysOutRestoreWhatTheyShould) {
    // The pause button also works as a toggle: a second tap closes the panel.
    enum class Way { Resume, PauseButton };
    struct Case {
        bool soundOn;
        Way way;
        float master, vehicle;  // volumes after
    };
    // Both ways out set time running again, but with sound on only Resume brings the volumes back
    // to 1; the second tap on the pause button leaves them at 0. With sound off they stay at 0
    // either way.
    for (Case c : {Case{true, Way::Resume, 1, 1},
                   {true, Way::PauseButton, 0, 0},
                   {false, Way::Resume, 0, 0},
                   {false, Way::PauseButton, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "sound " << c.soundOn << " way " << static_cast<int>(c.way));
        TearDown();
        SetUp();
        PlayerPrefs::SetInt("Audio", c.soundOn ? 1 : 0);
        StartAt(kPanelWorld);
        EXPECT_EQ(AudioListener::volume, c.soundOn ? 1.0f : 0.0f);
        ButtonAt("LevelCanvas/PauseButton").Click();
        app->Frames(1);
        EXPECT_TRUE(Active("LevelCanvas/PauseBg"));
        EXPECT_EQ(Time::timeScale, 0.0f);
        // At time scale 0 a full second of frames must add nothing, so the two times are compared
        // exactly and not within a tolerance.
        double before = Time::time;
        app->Run(1.0);
        EXPECT_EQ(Time::time, before) << "game time ran under the pause panel";
        if (c.way == Way::Resume)
            ButtonAt("LevelCanvas/PauseBg/Card/ResumeButton").Click();
        else
            ButtonAt("LevelCanvas/PauseButton").Click();
        app->Frames(1);
        EXPECT_FALSE(Active("LevelCanvas/PauseBg"));
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_EQ(AudioListener::volume, c.master);
        EXPECT_EQ(Audio::instance->VehicleSound->volume, c.vehicle);
    }
}

TEST_F(PanelsTest, RetryReloadsTheSameWorldAndHomeGoesToTheMenu) {
    StartAt(kPanelWorld);
    GameObject* before = GameObject::Find("LevelCanvas");
    // The reloaded world has a LevelCanvas of the same name, so finding one proves nothing. This
    // reference turns false once the first canvas is destroyed, which shows that a reload took
    // place.
    Ref<GameObject> old(before);
    ButtonAt("LevelCanvas/PauseButton").Click();
    app->Frames(1);
    ButtonAt("LevelCanvas/PauseBg/Card/RetryButton").Click();
    app->Frames(3);
    EXPECT_EQ(ActiveScene(), kPanelWorld);
    EXPECT_FALSE(old) << "the world was not reloaded";
    // Retry is tapped while time stands still, so the new world would start frozen if the scale
    // were not put back.
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(AudioListener::volume, 1.0f);
    ButtonAt("LevelCanvas/PauseButton").Click();
    app->Frames(1);
    ButtonAt("LevelCanvas/PauseBg/Card/HomeButton").Click();
    app->Frames(3);
    EXPECT_EQ(ActiveScene(), "menu");
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(AudioListener::volume, 1.0f);
}

TEST_F(PanelsTest, AResultPanelStopsTheRideSounds) {
    StartAt(kPanelWorld);
    Audio& a = *Audio::instance;
    // Both channels get a clip first; without that, the null clips expected below would say
    // nothing about the panel. No frame runs between the call and the checks, so the sounds must
    // stop within the call itself.
    a.BGMusic(a.GamePlay);
    a.VehicleSoundPlay(3);
    UIHandler::instance->CallLevelCompleteBg();
    EXPECT_EQ(a.MenuGamePlay->clip, nullptr);
    EXPECT_EQ(a.VehicleSound->clip, nullptr);
    EXPECT_FALSE(Active("LevelCanvas/MoreGames_NewSetup"));
}

// The result panels wake the menu's more-games slider: its icon offers a promoted game over the panel and
// opens the slider on that game; without a saved set neither shows, and nothing of it shows during the ride.
TEST_F(PanelsTest, AResultPanelOffersTheMoreGamesSlider) {
    // The order ties each game to its pictures: entry 0 is the racer, saved as AD0.jpg and
    // AD0_I.png, and entry 1 uses AD1 in the same way.
    const std::vector<std::string> games = {"com.vorlint.racer", "com.vorlint.trolleydash"};
    const char* stems[] = {"racer", "trolleydash"};
    struct Case {
        bool savedSet, levelComplete;
    } cases[] = {{true, true}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "saved set " << c.savedSet << ", level complete " << c.levelComplete);
        StartAt(kPanelWorld);
        const std::filesystem::path data = app->dataDir().str();
        for (int i = 0; i < 2; ++i) {
            const std::string n = std::to_string(i);
            // The pictures go into the data folder before the panel opens, so that the icon can
            // find its game's picture. Overwriting lets a later round fill the same folder again.
            std::filesystem::copy_file(Sample(std::string(stems[i]) + "_L.jpg"), data / ("AD" + n + ".jpg"),
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::copy_file(Sample(std::string(stems[i]) + "_I.png"), data / ("AD" + n + "_I.png"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        auto& saved = GameObject::Create("GameDataHandler").AddComponent<GameDataHandler>();
        // The component gets a frame to start before its list is replaced, so its own start-up
        // cannot undo the set chosen for this case.
        app->Frames(1);
        saved.GameData->miniMoregames = c.savedSet ? games : std::vector<std::string>{};

        GameObject* slider = UIHandler::instance->sliderMenuAd_Script.get();
        ASSERT_NE(slider, nullptr);
        auto* handler = slider->GetComponent<SliderMenuAdHandler>();
        ASSERT_NE(handler, nullptr);
        EXPECT_FALSE(slider->activeInHierarchy()) << "the slider shows during the ride";
        if (c.levelComplete)
            UIHandler::instance->CallLevelCompleteBg();
        else
            UIHandler::instance->CallTryAgainBg();
        app->Frames(3);
        // The handler must be awake even without a saved set; it is then the icon and the slider
        // that stay hidden.
        EXPECT_TRUE(handler->isActiveAndEnabled());
        GameObject& icon = *handler->SliderMenuAdIcon.get();
        EXPECT_EQ(icon.activeInHierarchy(), c.savedSet);
        if (!c.savedSet) {
            EXPECT_FALSE(handler->SliderMenuAd->activeSelf());
            continue;
        }
        EXPECT_TRUE(icon.GetComponent<Image>()->sprite) << "the icon has no picture of its game";
        icon.GetComponent<Button>()->Click();
        app->Frames(3);
        EXPECT_TRUE(handler->SliderMenuAd->activeInHierarchy());
        auto* view = SliderView_Vorlint::Instance.get();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->items.size(), games.size());
        // The slider has to open on the game that the icon was showing, not simply on the first
        // one.
        EXPECT_EQ(view->ShowingItem, handler->iconIndex);
        ButtonAt("MoreGamesCanvas/MoreGamesSlider/CloseButton").Click();
        app->Frames(2);
        // Closing puts away the slider alone; the icon stays on, so the player can open it again.
        EXPECT_FALSE(handler->SliderMenuAd->activeSelf());
        EXPECT_TRUE(icon.activeSelf());
    }
}

// The result cards (960 wide) fit across the screen in both orientations.
TEST_F(PanelsTest, TheResultCardsFitAcrossAPortraitScreenToo) {
    // In portrait, 720 pixels cover 1000 canvas units, a scale of 0.72, so a 960-wide card takes
    // about 691 pixels and leaves 20 units on each side. In landscape the canvas is 1280 units
    // wide and leaves 160 on each side.
    struct Case {
        int width, height;
        float canvasWidth;
    } cases[] = {{1280, 720, 1280}, {720, 1280, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        // The size is set before the world starts, so its canvases are laid out for it from their
        // first frame.
        Screen::width = c.width;
        Screen::height = c.height;
        StartAt(kPanelWorld);
        UIHandler::instance->CallLevelCompleteBg();
        app->Frames(2);
        for (const char* name : {"LevelCanvas", "MoreGamesCanvas"}) {
            GameObject* go = GameObject::Find(name);
            ASSERT_NE(go, nullptr) << name;
            Canvas* canvas = go->GetComponent<Canvas>();
            ASSERT_NE(canvas, nullptr) << name;
            EXPECT_FLOAT_EQ(canvas->canvasSize().x, c.canvasWidth) << name;
        }
    }
    // The screen size is static and outlives this test, so the landscape size is put back for
    // those that follow in the same process.
    Screen::width = 1280;
    Screen::height = 720;
}

}  // namespace
}  // namespace qv::test
