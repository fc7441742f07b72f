// Scripted rides through every world, as a player rides them: hold the accelerator (and steer, for the
// parachute), and watch how the ride ends and what it pays. Each world's own rules are checked on the way.
#include <gtest/gtest.h>

#include <cmath>

#include "content/worlds/WorldDefinition.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "ride/Break.h"
#include "ride/DashingObjects.h"
#include "ride/LevelCompleteHandler.h"
#include "ride/MobileControls.h"
#include "ride/PlayerMove.h"
#include "ride/PublicAnimsControl.h"
#include "ride/RotateObject.h"
#include "ride/UIHandler.h"
#include "ride/UVMapping.h"
#include "showroom/ThirdPersonController.h"
#include "worlds/WorldsTestSupport.h"

namespace qv::test {
namespace {

// Rides are played through the on-screen controls and judged by the panel that opens, the cash
// paid and the state of the world's objects. Ride starts a world with a chosen vehicle and holds
// the buttons down, and Panel is polled until the ride has ended. Tests that visit several worlds
// call TearDown and SetUp between them, so each ride starts afresh. A world's place in this list
// is also its LevelNum, which the per-world checks rely on, so the order matters.
const char* const kWorlds[] = {"Beach", "City", "Desert", "Flush", "Blender", "Jungle"};

class WorldRidesTest : public WorldsTest {
protected:
    // The vehicle's name is set before the world starts, since the ride is built from it. Cash is
    // read after the start and before any button is pressed. Just the sign of steer counts, and
    // zero presses neither side. Nothing here lets the buttons go again. A failed ASSERT leaves
    // this helper but not the test that called it.
    void Ride(const std::string& world, const std::string& vehicle, float steer) {
        ThirdPersonController::currentVehicleName = vehicle;
        StartAt(world);
        cashBefore = Cash();
        auto* controls = MobileControls::instance.get();
        ASSERT_NE(controls, nullptr);
        controls->AccPointerDown();
        if (steer < 0) controls->LeftButtonPointerDown();
        if (steer > 0) controls->RightButtonPointerDown();
    }
    // Takes the UIHandler field to look at, as in &UIHandler::LevelComplete. A missing handler or
    // an unset panel counts as not open, so it can be polled at any moment of a ride.
    bool Panel(Ref<GameObject> UIHandler::*panel) {
        UIHandler* ui = UIHandler::instance.get();
        return ui && (ui->*panel) && (ui->*panel)->activeSelf();
    }
    // Set anew by each Ride, so payments are measured as a difference from it.
    int cashBefore = 0;
};

TEST_F(WorldRidesTest, EveryWorldRideEndsInLevelCompletePayingOnce) {
    for (int i = 0; i < 6; ++i) {
        const std::string world = kWorlds[i];
        SCOPED_TRACE(world);
        // LCCount is expected to be 1 after every world, so saved values must not carry over from
        // the ride before.
        TearDown();
        SetUp();
        Ride(world, "WheelChair", 0);
        EXPECT_EQ(ThirdPersonController::LevelNum, i);
        // Which extra place the ride draws: worlds 1 and 5 only.
        auto dashing = FindObjectsOfType<DashingObjects>();
        ASSERT_EQ(dashing.size(), 1u);
        EXPECT_EQ(static_cast<bool>(dashing[0]->RandomObj), true);
        EXPECT_EQ(static_cast<bool>(dashing[0]->RandomLocation), i == 1 || i == 5);
        // Counted before the ride, because a pane that breaks is destroyed; the check at the end
        // of the loop needs to know whether there was one.
        const size_t panes = FindObjectsOfType<Break>().size();
        if (i == 1 || i == 4) {
            EXPECT_EQ(panes, 1u) << "City's glass billboard, the Blender jar's front pane";
        }
        ASSERT_TRUE(app->RunUntil([&] { return Panel(&UIHandler::LevelComplete); }, 30.0))
            << "no level complete";
        // The ride goes on after the panel opens, giving the reward time to be paid and a second
        // payment or a late Try Again time to show up.
        app->Run(6.0);
        auto* lc = LevelCompleteHandler::instance.get();
        ASSERT_NE(lc, nullptr);
        EXPECT_GE(lc->RewardCash, 500);
        EXPECT_LE(lc->RewardCash, 999);
        // The reward varies between 500 and 999, so the cash is compared with the amount the
        // panel's handler holds; paying twice would double the difference.
        EXPECT_EQ(Cash() - cashBefore, lc->RewardCash);
        EXPECT_EQ(UIHandler::instance->levelCompleteCalls, 1);
        EXPECT_EQ(UIHandler::instance->tryAgainCalls, 0);
        EXPECT_EQ(PlayerPrefs::GetInt("LCCount"), 1);
        // The stand-up figure on worlds 0-2 and 5 only; the zoom-out after the crash on world 4 only.
        PlayerMove* pm = PlayerMove::instance.get();
        ASSERT_NE(pm, nullptr);
        EXPECT_EQ(static_cast<bool>(pm->StandUpObj), i <= 2 || i == 5);
        EXPECT_EQ(pm->CanCamZoomOut, i == 4);
        // The crowd runs once the rider has been thrown.
        for (auto* crowd : FindObjectsOfType<PublicAnimsControl>()) {
            ASSERT_TRUE(crowd->Anim);
            EXPECT_EQ(crowd->Anim->currentState(), "Run");
        }
        if (panes > 0) {
            EXPECT_TRUE(FindObjectsOfType<Break>(true).empty())
                << "the pane in the flight path did not break";
        }
    }
}

TEST_F(WorldRidesTest, SteeringIntoTheParachuteEndsInTryAgainPayingOneHundred) {
    int parachuteWorlds = 0;
    for (int i = 0; i < 6; ++i) {
        const std::string world = kWorlds[i];
        // The ring's position comes from the world's own file, so the steering follows the course
        // if the ring is moved. Worlds without one are skipped.
        content::ContentErrors errors(world);
        auto def = content::LoadWorldFile(std::string(QUORVANTA_ASSETS_DIR) + "/worlds/" + world + ".json",
                                          world, errors);
        ASSERT_TRUE(def) << errors.messages().front();
        const auto* chute = def->FindVolume("Parachute");
        if (!chute) continue;
        ++parachuteWorlds;
        SCOPED_TRACE(world);
        TearDown();
        SetUp();
        Ride(world, "WheelChair", 0);
        // The player's thumb: down the slope straight, then on the run-out steer towards the ring's line
        // across the course, and let go once on it.
        const float target = chute->position.x;
        // Steering begins 30 units before the ring: for a ring at z = 200, once the rider is past
        // 170.
        const float steerFrom = chute->position.z - 30.0f;
        bool reached = app->RunUntil(
            [&] {
                // Besides testing for the end, this condition plays the rider, pressing and
                // releasing buttons each time it is evaluated.
                if (Panel(&UIHandler::TryAgain)) return true;
                auto* controls = MobileControls::instance.get();
                auto* ride = PlayerMove::instance.get();
                // Without controls or an active rider there is nothing to steer, so it just keeps
                // waiting.
                if (!controls || !ride || !ride->gameObject().activeInHierarchy()) return false;
                float x = ride->transform().position().x;
                bool steering = ride->transform().position().z > steerFrom;
                // The 0.4 on either side is a dead band that stops the buttons flickering. With
                // the ring at x = 3, left is held above 3.4, right below 2.6, and neither in
                // between.
                bool left = steering && x > target + 0.4f, right = steering && x < target - 0.4f;
                // Pointer events are sent just when the wanted state differs from the button's, as
                // a real finger would, not on every check.
                if (left != controls->LeftButtonPressed)
                    left ? controls->LeftButtonPointerDown() : controls->LeftButtonPointerUp();
                if (right != controls->RightButtonPressed)
                    right ? controls->RightButtonPointerDown() : controls->RightButtonPointerUp();
                return false;
            },
            30.0);
        ASSERT_TRUE(reached) << "no try again";
        app->Run(3.0);
        EXPECT_EQ(Cash() - cashBefore, 100);
        EXPECT_EQ(UIHandler::instance->tryAgainCalls, 1);
        EXPECT_EQ(UIHandler::instance->levelCompleteCalls, 0);
    }
    // Guards against passing on nothing, should the skip above drop the worlds that are meant to
    // have a ring.
    EXPECT_GE(parachuteWorlds, 3);
}

TEST_F(WorldRidesTest, EveryWorldMovesItsProps) {
    for (const char* world : kWorlds) {
        SCOPED_TRACE(world);
        TearDown();
        SetUp();
        StartAt(world);
        EXPECT_FALSE(FindObjectsOfType<UVMapping>().empty());
        auto scrolls = FindObjectsOfType<UVMapping>();
        app->Run(1.0);
        // The sign is ignored, as a surface may scroll either way. The pointers were gathered
        // before the run, so the objects have to live through it.
        for (auto* s : scrolls) EXPECT_GT(std::fabs(s->offstVal), 0.0f);
    }
}

TEST_F(WorldRidesTest, RetryFromThePausePanelRidesTheSameWorldWithTheSameVehicle) {
    Ride("Jungle", "Toilet", 0);
    app->Run(2.0);
    // Watches the first rider. The scene's name is the same before and after a retry, so this Ref
    // going false is what proves the reload.
    Ref<PlayerMove> first = PlayerMove::instance;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameObject().name, "Toilet");
    UIHandler::instance->CallPauseBG();
    app->Frames(1);
    EXPECT_EQ(Time::timeScale, 0.0f);
    GameObject* retry = GameObject::Find("LevelCanvas/PauseBg/Card/RetryButton");
    ASSERT_NE(retry, nullptr);
    // Clicked while the time scale is still 0, so the retry must work without game time passing
    // and set the scale back to 1.
    retry->GetComponent<Button>()->Click();
    app->Frames(3);
    EXPECT_EQ(ActiveScene(), "Jungle");
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(first) << "the world was not reloaded";
    ASSERT_TRUE(PlayerMove::instance);
    EXPECT_EQ(PlayerMove::instance->gameObject().name, "Toilet");
    // Jungle's place in kWorlds, which must survive the reload along with the vehicle's name.
    EXPECT_EQ(ThirdPersonController::LevelNum, 5);
}

}  // namespace
}  // namespace qv::test
