// The menu and its screens in the real scenes: the first-run gift, the sound switch, the store's free
// cash, and the showroom's follow buttons.
#include "ShowroomTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/ui/Text.h"
#include "plugin/social/GPGSIds.h"
#include "showroom/FirstBonus.h"
#include "showroom/MenuHandler.h"
#include "showroom/SB.h"
#include "showroom/SettingsHandler.h"
#include "showroom/StoreHandler.h"
#include "showroom/ThirdPersonController.h"

namespace qv {
namespace {

using test::ShowroomTest;

// Cash reads the menu's label and not the stored balance, so the tests can compare the two. It
// looks the menu up on each call because loading the scene replaces it.
class MenuTest : public ShowroomTest {
protected:
    std::string Cash() { return MenuHandler::instance->TotalCash->text; }
};

TEST_F(MenuTest, TheFirstRunGiftIsOfferedUntilClaimedAndPaysOnce) {
    Load("menu");
    EXPECT_EQ(Cash(), "0");
    ASSERT_TRUE(Active("Canvas/FirstBonus"));
    // The default of -1 tells a stored 0 from a missing key: opening the menu must have written
    // the 0.
    EXPECT_EQ(PlayerPrefs::GetInt("FirstBonus", -1), 0);
    // Leaving without claiming brings it back.
    Load("VehicleSelection");
    Load("menu");
    ASSERT_TRUE(Active("Canvas/FirstBonus"));
    // The language pop-up is held back while the gift is open and takes its place once the gift is
    // claimed.
    EXPECT_FALSE(Active("Canvas/LanguagePopUp"));

    auto* gift = Find("Canvas/FirstBonus").GetComponent<FirstBonus>();
    gift->OnCliaimClick();
    gift->OnCliaimClick();  // a second press before the pop-up is gone
    // Two presses, one payment: a second one would make this 400 and add a second toast and
    // achievement to the lists below.
    EXPECT_EQ(CostsManager::GetAvaliableCash(), 200);
    EXPECT_EQ(Cash(), "200");
    EXPECT_EQ(bridge.toasts, std::vector<std::string>{"200 Cash Added Successfully"});
    EXPECT_EQ(achievements, std::vector<std::string>{::GPGSIds::achievement_crazy_beginner});
    EXPECT_EQ(PlayerPrefs::GetInt("FirstBonus"), 1);
    EXPECT_FALSE(Active("Canvas/FirstBonus"));
    EXPECT_TRUE(Active("Canvas/LanguagePopUp"));
    Load("menu");
    EXPECT_FALSE(Active("Canvas/FirstBonus"));
}

// Covers both ways the setting acts: a press changes the volume at once, and a newly started menu
// applies what was stored.
TEST_F(MenuTest, TheSoundSwitchShowsTheSettingAndTheMenuAppliesIt) {
    Load("menu");
    auto* menu = MenuHandler::instance.get();
    menu->SettingsClick();
    auto* settings = Find("Canvas/SettingsBg").GetComponent<SettingsHandler>();
    EXPECT_TRUE(settings->VolumeOn->activeSelf());  // "Audio" absent: sound on
    EXPECT_FALSE(settings->VolumeOff->activeSelf());
    settings->OnVolumeOnClick();
    EXPECT_EQ(PlayerPrefs::GetInt("Audio", -1), 0);
    EXPECT_EQ(AudioListener::volume, 0.0f);
    settings->HomeClick();
    // The volume is global and outlives the scene. Raising it here makes the check after the load
    // prove that the menu applied the stored 0, not that the old value was left over.
    AudioListener::volume = 1.0f;
    Load("menu");
    EXPECT_EQ(AudioListener::volume, 0.0f);  // applied when the menu starts
    MenuHandler::instance->SettingsClick();
    // Fetched again because the earlier pointer belongs to the menu scene that the load replaced.
    settings = Find("Canvas/SettingsBg").GetComponent<SettingsHandler>();
    EXPECT_TRUE(settings->VolumeOff->activeSelf());
    EXPECT_FALSE(settings->VolumeOn->activeSelf());
    settings->OnMuteButtonClick();
    EXPECT_EQ(PlayerPrefs::GetInt("Audio"), 1);
    EXPECT_EQ(AudioListener::volume, 1.0f);
}

TEST_F(MenuTest, FreeCashPaysForACompletedVideoOnly) {
    Load("menu");
    // With the facade offline, the test itself delivers the outcome of the video through
    // VideoWatchedSuccessfully.
    pm->isInternetAvailable = false;
    MenuHandler::instance->StoreClick();
    auto* store = StoreHandler::instance.get();
    ASSERT_NE(store, nullptr);
    store->OnFreCashClick();
    pm->VideoWatchedSuccessfully(false);
    EXPECT_EQ(CostsManager::GetAvaliableCash(), 0);
    // Pressed again so that the completed video answers a request of its own; the first one ended
    // with the unfinished video.
    store->OnFreCashClick();
    pm->VideoWatchedSuccessfully(true);
    EXPECT_EQ(CostsManager::GetAvaliableCash(), 500);
    EXPECT_EQ(Cash(), "500");
    // Searches the list and does not compare it as a whole, so toasts from the offline presses do
    // not matter.
    EXPECT_NE(std::find(bridge.toasts.begin(), bridge.toasts.end(), "500 Cash Added Successfully"),
              bridge.toasts.end());
    // The store's own label is checked after a frame, whereas the menu's label above already shows
    // the new balance without one.
    app.Frame();
    EXPECT_EQ(store->TotalText->text, "500");
}

TEST_F(MenuTest, TheStoreOpensFromTheShowroomWithTheBalance) {
    // The cash is added before the scene loads, so the store has to pick up an existing balance
    // and not a change.
    CostsManager::AddCash(1234);
    Load("VehicleSelection");
    ThirdPersonController::instance->OnPlusClick();
    app.Frame();
    EXPECT_TRUE(Active("Canvas/StoreBg"));
    EXPECT_EQ(Find("Canvas/StoreBg/Card/Balance/TotalText").GetComponent<Text>()->text, "1234");
}

TEST_F(MenuTest, FollowButtonsPayOncePerPageAndHideTheirGroups) {
    // Buttons 0 and 3 form the first group, 1 and 2 the second, and a group disappears once both
    // its buttons are used. Clicks {0, 3} pay 2 * 1000 and hide the first group; {2} pays 1000 and
    // leaves both groups, as button 1 is still there.
    struct Case {
        std::vector<int> clicks;  // button indices, all within the second before the buttons hide
        int paid;
        bool first, second;           // groups still shown after the delayed steps
        std::array<bool, 4> buttons;  // Facebook, Instagram, Twitter, YouTube still shown
    } cases[] = {
        {{0, 3}, 2000, false, true, {false, true, true, false}},
        {{2}, 1000, true, true, {true, true, false, true}},
        // A double click before the delayed step pays once.
        {{1, 1}, 1000, true, true, {true, false, true, true}},
        {{2, 1}, 2000, true, false, {true, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.clicks));
        PlayerPrefs::DeleteAll();
        bridge.toasts.clear();
        // Starts the list of opened pages afresh, so that the count below covers this case alone.
        Application::ResetForTests();
        Load("VehicleSelection");
        auto* sb = Find("Canvas/Follow").GetComponent<SB>();
        // No time passes between the clicks, so the second press in {1, 1} arrives while the
        // button is still shown.
        for (int n : c.clicks) sb->Click(n);
        // Payment is immediate; hiding the buttons and groups waits for the delayed step, which
        // the 1.1 s run below passes.
        EXPECT_EQ(CostsManager::GetAvaliableCash(), c.paid);
        app.Run(1.1);
        EXPECT_EQ(Active("Canvas/Follow/First"), c.first);
        EXPECT_EQ(Active("Canvas/Follow/Second"), c.second);
        const char* paths[] = {"Canvas/Follow/First/Facebook", "Canvas/Follow/Second/Instagram",
                               "Canvas/Follow/Second/Twitter", "Canvas/Follow/First/Youtube"};
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(Find(paths[n]).activeSelf(), c.buttons[n]) << paths[n];
        }
        EXPECT_EQ(ThirdPersonController::instance->TotalCost->text, std::to_string(c.paid));
        // Each press opens its page, paid or not: {1, 1} pays 1000 but opens two pages.
        EXPECT_EQ(Application::openedURLs().size(), c.clicks.size());
        // The next visit shows what is left; a page already followed pays nothing.
        Load("VehicleSelection");
        sb = Find("Canvas/Follow").GetComponent<SB>();
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(Find(paths[n]).activeSelf(), c.buttons[n]) << paths[n];
        }
        // Click is called even on buttons that are now hidden, so the unchanged balance shows that
        // the stored follow blocks the payment and not just the missing button.
        for (int n : c.clicks) sb->Click(n);
        EXPECT_EQ(CostsManager::GetAvaliableCash(), c.paid);
    }
    // Without a network nothing happens.
    PlayerPrefs::DeleteAll();
    // The preferences were cleared just before, so button 0 would pay 1000 here if the network
    // were not checked.
    Reachability::SetOverride(NetworkReachability::NotReachable);
    Load("VehicleSelection");
    Find("Canvas/Follow").GetComponent<SB>()->Click(0);
    app.Run(1.1);
    EXPECT_EQ(CostsManager::GetAvaliableCash(), 0);
    // Nothing is recorded either, so the page can still pay on a later visit with a network.
    EXPECT_EQ(PlayerPrefs::GetInt("Facebook"), 0);
}

}  // namespace
}  // namespace qv
