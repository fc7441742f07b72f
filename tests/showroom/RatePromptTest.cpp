// The star prompt's rules from the configuration and its stars, and the menu's rate panel.
#include "ShowroomTestSupport.h"
#include "platform/ui/Button.h"
#include "showroom/MenuHandler.h"
#include "showroom/Rate.h"

namespace qv {
namespace {

using test::ShowroomTest;

// Each test sets the prompt's configuration through Configure, then drives the handler with level
// numbers and reads the pop-up. Handler and Prompt look their objects up on each call because
// Configure loads the menu again.
class RatePromptTest : public ShowroomTest {
protected:
    // The order matters: the facade has to exist before its data is changed, and the configuration
    // must be in place before the menu loads.
    void Configure(bool enabled, std::vector<int> levels, bool notNow = false) {
        if (!pm) Facade();
        data->BaseData.RatePopUp.isEnabled = enabled;
        data->BaseData.RatePopUp.levelNumbers = std::move(levels);
        data->BaseData.RatePopUp.isNotNowButton = notNow;
        // Marks the first-run gift as claimed, so that its pop-up does not open over the menu.
        PlayerPrefs::SetInt("FirstBonus", 1);
        Load("menu");
        // Replaces the game data with a new one, so an isRated set earlier cannot suppress the
        // prompt.
        GameDataHandler::Instance->GameData.emplace();
    }
    RatePopHandler& Handler() { return *RatePopHandler::Instance.get(); }
    RatePopUp_Vorlint& Prompt() { return *Find("Canvas/RatePopUp").GetComponent<RatePopUp_Vorlint>(); }
    int Filled() {
        int n = 0;
        // A star's first child is its filled image; each active one adds 1 to the count.
        for (auto& s : Prompt().Stars) n += s->transform().GetChild(0).gameObject().activeSelf();
        return n;
    }
};

TEST_F(RatePromptTest, TheConfigurationsLevelListDecides) {
    // Level 7 is in the list {3, 7, 10} and shows the prompt, 8 is not and does not, and the last
    // row shows that the switch outweighs a listed level.
    struct Case {
        bool enabled;
        int level;
        bool shown;
    } cases[] = {{true, 7, true}, {true, 8, false}, {true, 3, true}, {false, 7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Configure(c.enabled, {3, 7, 10});
        Handler().ShowRatePopUp(c.level);
        EXPECT_EQ(Active("Canvas/RatePopUp"), c.shown);
    }
}

TEST_F(RatePromptTest, StarsPickThankYouOrRate) {
    Configure(true, {3});
    Handler().ShowRatePopUp(3);
    app.Frame();  // the stars register their presses when they start
    ASSERT_TRUE(Active("Canvas/RatePopUp"));
    // The button follows isNotNowButton, which Configure leaves off unless told otherwise.
    EXPECT_FALSE(Prompt().LaterButton->activeSelf());
    // Pressing position s fills s + 1 stars, and four or more lead to Rate. For {4, 1} the first
    // press fills five and the second takes it back to two, so the last press decides.
    struct Case {
        std::vector<int> stars;  // pressed in order, by position 0..4
        int filled;
        bool rate;
    } cases[] = {{{2}, 3, false}, {{3}, 4, true}, {{4, 1}, 2, false}, {{0}, 1, false}, {{4}, 5, true}};
    // The prompt stays open from case to case, so each press also has to undo the stars and
    // buttons of the case before.
    for (const auto& c : cases) {
        for (int s : c.stars)
            Find("Canvas/RatePopUp/Card/Stars/" + std::to_string(s)).GetComponent<Button>()->Click();
        EXPECT_EQ(Prompt().selectedStars, c.filled);
        EXPECT_EQ(Filled(), c.filled);
        EXPECT_EQ(Prompt().RateButton->activeSelf(), c.rate);
        EXPECT_EQ(Prompt().ThankYouButton->activeSelf(), !c.rate);
    }
    // Rate: hidden, rated, the store page opened.
    Prompt().RateButtonClicked(Find("Canvas/RatePopUp"));
    EXPECT_FALSE(Active("Canvas/RatePopUp"));
    EXPECT_TRUE(GameDataHandler::Instance->GameData->isRated);
    EXPECT_EQ(Application::openedURLs().back(), "market://details?id=" + Application::identifier);
    // Level 3 is still in the list; isRated alone keeps the prompt away now.
    Handler().ShowRatePopUp(3);
    EXPECT_FALSE(Active("Canvas/RatePopUp"));
}

TEST_F(RatePromptTest, AThankYouEndsThePromptForGoodAndLaterDoesNot) {
    Configure(true, {3, 7}, true);
    Handler().ShowRatePopUp(3);
    EXPECT_TRUE(Prompt().LaterButton->activeSelf());
    EXPECT_EQ(Filled(), 0);
    // The way out through Later: the prompt closes without setting isRated, so the next listed
    // level, 7, brings it back.
    Prompt().CloseButton(Find("Canvas/RatePopUp"));
    EXPECT_FALSE(GameDataHandler::Instance->GameData->isRated);
    Handler().ShowRatePopUp(7);
    ASSERT_TRUE(Active("Canvas/RatePopUp"));
    Prompt().ThankYouButtonClicked(Find("Canvas/RatePopUp"));
    EXPECT_EQ(bridge.toasts.back(), "Thank You for Your Feedback");
    EXPECT_TRUE(GameDataHandler::Instance->GameData->isRated);
    Handler().ShowRatePopUp(7);
    EXPECT_FALSE(Active("Canvas/RatePopUp"));
}

TEST_F(RatePromptTest, TheMenusRatePanelAsksForFeedbackThenRates) {
    // The level prompt is switched off here, which must not affect the panel opened from the menu.
    Configure(false, {});
    MenuHandler::instance->MenuRate();
    auto* rate = Find("Canvas/RateObj").GetComponent<Rate>();
    EXPECT_FALSE(Active("Canvas/LanguagePopUp"));
    rate->OnFeedBackYesClick();
    EXPECT_TRUE(Active("Canvas/RateObj/FinalRate"));
    rate->RateUsYes();
    EXPECT_FALSE(Active("Canvas/RateObj"));
    // The second question is switched off itself and not merely hidden with its parent, so the
    // next opening begins with the feedback question again.
    EXPECT_FALSE(Find("Canvas/RateObj/FinalRate").activeSelf());
    EXPECT_EQ(Application::openedURLs().back(), "market://details?id=" + Application::identifier);
    EXPECT_TRUE(Active("Canvas/LanguagePopUp"));
    MenuHandler::instance->MenuRate();
    // The same panel object serves again, since no scene was loaded in between. Answering no
    // closes it straight from the first question.
    rate->OnFeedBackNo();
    EXPECT_FALSE(Active("Canvas/RateObj"));
}

}  // namespace
}  // namespace qv
