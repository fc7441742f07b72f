// The showroom controller in the real showroom scene: selection by contact, each vehicle's panels, the
// unlock paths (cash, videos, time locks by an injected clock, shares), the salesperson and Play.
#include <functional>

#include "ShowroomTestSupport.h"
#include "platform/core/Random.h"
#include "platform/physics/Collision.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "plugin/social/GPGSIds.h"
#include "ride/ThirdPersonMover.h"
#include "showroom/ThirdPersonController.h"

namespace qv {
namespace {

using namespace std::chrono;
using test::ShowroomTest;

// Drives the controller mostly through direct contact and button calls, with the physics left to
// the last test. The members are public because the setup functions in the case table reach them
// through a ControllerTest reference, which protected access would not allow.
class ControllerTest : public ShowroomTest {
public:
    ThirdPersonController& Open() {
        Load("VehicleSelection");
        app.Run(0.5);  // the character comes to stand on the floor
        auto* c = ThirdPersonController::instance.get();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    // A contact of the character's body with the named object begins or ends.
    void Touch(ThirdPersonController& c, const std::string& name) {
        // The collision carries just the object, and the handler is called directly, so a contact
        // needs neither movement nor a frame. It lasts until Leave is called.
        Collision hit;
        hit.gameObject = Obj(name);
        // A failed assertion here returns from Touch alone; the calling test goes on without the
        // contact.
        ASSERT_NE(hit.gameObject, nullptr) << name;
        c.OnCollisionEnter(hit);
    }
    // The ending contact names no object, because the controller is expected to clear its
    // selection whatever was left.
    void Leave(ThirdPersonController& c) {
        Collision end;
        c.OnCollisionExit(end);
    }
    std::string Label(const std::string& path) { return Find(path).GetComponent<Text>()->text; }
    // Stores `now` plus the time left as local text, the form the time locks read. A negative span
    // gives a deadline that has already passed.
    void SetDeadline(const char* key, TimeSpan left) {
        PlayerPrefs::SetString(
            key, DeviceClock::ToLocalText(now + duration_cast<system_clock::duration>(left.ToDuration())));
    }
    // A selection turns the vehicle's first child and not its root, so the angle is read there.
    float Yaw(const std::string& vehicle) {
        return Find(vehicle).transform().GetChild(0).localEulerAngles().y;
    }
};

// One row of the selection table. `setup` runs on empty preferences before the scene loads, and
// the flags name the panels and the salesperson expected after the contact.
struct SelectionCase {
    const char* vehicle;
    std::function<void(ControllerTest&)> setup;
    bool play, dustBinPanel, cashOption, videoOption, timeLock, salesperson;
    const char* price;     // VehicleAmount after the selection ("" when not written)
    const char* videos;    // WatchVideoCount
    const char* timeLeft;  // the time-lock text
};

TEST_F(ControllerTest, EachVehicleShowsHowItCanBeHad) {
    auto none = [](ControllerTest&) {};
    // Three numbers in a TimeSpan are hours, minutes and seconds, and a fourth in front is days.
    // TimeSpan(6, 23, 59, 58) thus reads "06d : 23h : 59m : 58s", while TimeSpan(0, 9, 58) reads
    // "0:09:58" in the shorter format of the minute lock.
    const SelectionCase cases[] = {
        {"WheelChair", none, true, false, false, false, false, false, "", "", ""},
        {"BathTub", none, true, false, false, false, false, false, "", "", ""},
        {"DustBin", none, false, true, false, false, false, true, "300", "", ""},
        {"DustBin", [](ControllerTest&) { CostsManager::UnLockVehicle("DustBin"); }, true, false, false,
         false, false, false, "", "", ""},
        {"KidKart", none, false, false, true, false, false, true, "12000", "", ""},
        {"Train", none, false, false, true, false, false, true, "25000", "", ""},
        {"GrillBody", none, false, false, true, false, false, true, "", "5", ""},
        {"TrashCart", none, false, false, false, true, false, true, "", "5", ""},
        // Five videos watched: playable without being in the unlock record.
        {"TrashCart",
         [](ControllerTest&) {
             // The count starts at 5, so five decrements bring it to 0, where the vehicle becomes
             // playable.
             for (int i = 0; i < 5; ++i) CostsManager::DecVideoCount("TrashCart");
         },
         true, false, false, false, false, false, "", "", ""},
        {"Toilet", [](ControllerTest& t) { t.SetDeadline("launchtimer_mins", TimeSpan(0, 9, 58)); }, false,
         false, false, false, true, true, "", "", "0:09:58"},
        {"SkateBoard", [](ControllerTest& t) { t.SetDeadline("launchtimer", TimeSpan(1, 59, 58)); }, false,
         false, false, false, true, true, "", "", "01:59:58"},
        {"DashingCar",
         [](ControllerTest& t) { t.SetDeadline("launchtimer_10days", TimeSpan(6, 23, 59, 58)); }, false,
         false, false, false, true, true, "", "", "06d : 23h : 59m : 58s"},
        {"JCB", [](ControllerTest& t) { t.SetDeadline("launchtimer_3days", TimeSpan(2, 0, 0, 5)); }, false,
         false, false, false, true, true, "", "", "02d : 00h : 00m : 05s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vehicle);
        // Clearing comes before the setup, which writes its unlocks, video counts and deadlines
        // into the same preferences.
        PlayerPrefs::DeleteAll();
        c.setup(*this);
        auto& ctl = Open();
        // Emptied so that "" in the table means the selection wrote nothing, whatever text the
        // scene came with.
        ctl.VehicleAmount->text = "";
        ctl.WatchVideoCount->text = "";
        const float yaw = Yaw(c.vehicle);
        Touch(ctl, c.vehicle);
        app.Frame();
        EXPECT_EQ(ctl._selected_Vehicle_name, c.vehicle);
        EXPECT_EQ(Active("Canvas/PlayButton"), c.play);
        EXPECT_EQ(Active("Canvas/DustBinPanel"), c.dustBinPanel);
        EXPECT_EQ(Active("Canvas/UnlockCard/CardBody/CashOption"), c.cashOption);
        EXPECT_EQ(Active("Canvas/UnlockCard/CardBody/VideoOption"), c.videoOption);
        EXPECT_EQ(Active("Canvas/TimeLockPanel/Timer"), c.timeLock);
        EXPECT_EQ(ctl.Temp.get() != nullptr, c.salesperson);
        EXPECT_EQ(ctl.VehicleAmount->text, c.price);
        EXPECT_EQ(ctl.WatchVideoCount->text, c.videos);
        // The label is compared only for rows with a time lock; the others make no claim about its
        // text.
        if (c.timeLeft[0]) {
            EXPECT_EQ(Label("Canvas/TimeLockPanel/Timer/TimeLeft"), c.timeLeft);
        }
        // Every selection but the free WheelChair's turns the vehicle by BaseRotateSpeed.
        const float turned = std::string(c.vehicle) == "WheelChair" ? 0.0f : ctl.BaseRotateSpeed;
        // Adding 720 keeps the difference positive before fmod. A turn from 350 to 5 degrees gives
        // 5 - 350 + 720 = 375, and 375 modulo 360 is the real turn of 15.
        EXPECT_NEAR(std::fmod(Yaw(c.vehicle) - yaw + 720.0f, 360.0f), turned, 0.01f);
        EXPECT_EQ(ThirdPersonController::SString, c.vehicle);
    }
}

// Follows one contact from its first vehicle through a second and a wall to its end. A single
// Leave clears what both vehicles had opened.
TEST_F(ControllerTest, AContactEndWithAnyObjectClearsTheSelection) {
    auto& ctl = Open();
    Touch(ctl, "DustBin");
    app.Frame();
    GameObject* sales = ctl.Temp.get();
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->GetComponentInChildren<Text3D>(true) != nullptr, true);
    // A second vehicle while the first is still touched re-selects without clearing the first's panel,
    // and the contact's one salesperson is not spawned again.
    Touch(ctl, "KidKart");
    // The same pointer shows that the first salesperson is still there and was not replaced.
    EXPECT_EQ(ctl.Temp.get(), sales);
    EXPECT_TRUE(Active("Canvas/DustBinPanel"));
    EXPECT_TRUE(Active("Canvas/UnlockCard/CardBody"));
    // A wall is no catalogue name: nothing changes.
    Touch(ctl, "Hall/WallLeft");
    EXPECT_EQ(ctl._selected_Vehicle_name, "KidKart");
    Leave(ctl);
    app.Frame();
    EXPECT_EQ(ctl._selected_Vehicle_name, "");
    EXPECT_FALSE(Active("Canvas/PlayButton"));
    EXPECT_FALSE(Active("Canvas/DustBinPanel"));
    EXPECT_FALSE(Active("Canvas/UnlockCard/CardBody"));
    EXPECT_EQ(ctl.Temp.get(), nullptr);
    // Armed again, so the next contact may spawn a new salesperson.
    EXPECT_TRUE(ctl.CanInstantiate);
}

// Both positions are relative to the character: the Train's salesperson stands 2 units to the
// right, the others 6 units ahead.
TEST_F(ControllerTest, TheTrainsSalespersonStandsRightWithoutSparklesOthersAhead) {
    for (const char* vehicle : {"Train", "Sofa"}) {
        SCOPED_TRACE(vehicle);
        auto& ctl = Open();
        Transform& me = ctl.transform();
        Touch(ctl, vehicle);
        // Asserted because Temp is dereferenced below. The spawn happens within the contact call,
        // and as no frame runs afterwards, the character's position is still the one it was based
        // on.
        ASSERT_NE(ctl.Temp.get(), nullptr);
        const bool train = std::string(vehicle) == "Train";
        Vector3 expected = me.position() + (train ? me.right() * 2.0f : me.forward() * 6.0f);
        EXPECT_LT(Vector3::Distance(ctl.Temp->transform().position(), expected), 1e-3f);
        EXPECT_EQ(ctl.TempParticle.get() != nullptr, !train);
    }
}

// The DustBin costs 300 and the balance is 0. A refused purchase must leave the record, the cash
// and the open purchase panel as they were, with one toast as its sole effect.
TEST_F(ControllerTest, BuyingWithTooLittleCashChangesNothing) {
    auto& ctl = Open();
    Touch(ctl, "DustBin");
    ctl.VehicliBuyButtonClick();
    EXPECT_EQ(bridge.toasts, std::vector<std::string>{"Insufficient Cash"});
    EXPECT_FALSE(CostsManager::IsVUnLocked("DustBin"));
    EXPECT_EQ(CostsManager::GetAvaliableCash(), 0);
    EXPECT_FALSE(Active("Canvas/PlayButton"));
    EXPECT_TRUE(Active("Canvas/DustBinPanel/BuyPart"));
}

TEST_F(ControllerTest, BuyingWithCashUnlocksAndShowsPlay) {
    struct Case {
        const char* vehicle;
        int cash;
        std::string achievement;  // "" for none
    } cases[] = {{"DustBin", 1200, ""}, {"Sofa", 7000, ::GPGSIds::achievement_wacky_trickster}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vehicle);
        PlayerPrefs::DeleteAll();
        achievements.clear();
        // Added after the preferences are cleared and before the scene loads; the other way round
        // the clearing would wipe the cash.
        CostsManager::AddCash(c.cash);
        auto& ctl = Open();
        Touch(ctl, c.vehicle);
        ctl.VehicliBuyButtonClick();
        EXPECT_TRUE(CostsManager::IsVUnLocked(c.vehicle));
        // For the DustBin this is 1200 - 300 = 900.
        EXPECT_EQ(CostsManager::GetAvaliableCash(), c.cash - CostsManager::GetVehiclesCost(c.vehicle));
        // Checked without running a frame: the purchase itself swaps the unlock panel for Play.
        EXPECT_TRUE(Active("Canvas/PlayButton"));
        EXPECT_FALSE(Active("Canvas/UnlockCard/CardBody"));
        EXPECT_EQ(achievements.empty(), c.achievement.empty());
        if (!c.achievement.empty()) {
            EXPECT_EQ(achievements.at(0), c.achievement);
        }
    }
    // A press with nothing selected buys nothing and pays nothing back.
    auto& ctl = Open();
    // The balance left by the last purchase is still there and the scene is freshly loaded, so a
    // wrong payment in either direction would show.
    const int before = CostsManager::GetAvaliableCash();
    ctl.VehicliBuyButtonClick();
    EXPECT_EQ(CostsManager::GetAvaliableCash(), before);
}

TEST_F(ControllerTest, VideosCountDownToPlayable) {
    auto& ctl = Open();
    pm->isInternetAvailable = false;  // the video itself is the facade's; its outcome is handed back below
    Touch(ctl, "TrashCart");
    // The count starts at 5, so the first video leaves 4 and the fifth leaves 0.
    for (int left = 4; left >= 0; --left) {
        ctl.VideoCouneDecrementOnCilck();
        pm->VideoWatchedSuccessfully(true);
        EXPECT_EQ(CostsManager::GetVideoCount("TrashCart"), left);
    }
    EXPECT_TRUE(Active("Canvas/PlayButton"));
    // Watching videos makes the vehicle playable through its count alone; the unlock record stays
    // untouched.
    EXPECT_FALSE(CostsManager::IsVUnLocked("TrashCart"));
    // A video closed early changes nothing.
    Touch(ctl, "GrillBody");
    ctl.VideoCouneDecrementOnCilck();
    pm->VideoWatchedSuccessfully(false);
    EXPECT_EQ(CostsManager::GetVideoCount("GrillBody"), 5);
    // After bumping into a wall the request names the wall: no video, although a vehicle is selected.
    Touch(ctl, "Hall/WallLeft");
    // The request goes by the last object touched, kept in MYSTRING, and not by the selected
    // vehicle. The wall changes the first and leaves the second at GrillBody.
    ctl.VideoCouneDecrementOnCilck();
    EXPECT_EQ(ThirdPersonController::MYSTRING, "WallLeft");
    // No reward handler is registered, so no video outcome could be credited to the wall.
    EXPECT_FALSE(static_cast<bool>(pm->RewardSuccessEvent));
}

// The first contact finds the lock expired and records the unlock, but has already opened the
// time-lock panel. It takes a new contact for the controller to see the vehicle as unlocked and
// offer Play.
TEST_F(ControllerTest, AnExpiredTimeLockUnlocksButShowsPlayOnlyAtTheNextSelection) {
    struct Case {
        const char* vehicle;
        const char* key;
        TimeSpan left;
    } cases[] = {
        // A 10-minute lock with 1 h left (the clock was set back) counts as expired: only minutes and
        // seconds are looked at.
        {"Toilet", "launchtimer_mins", TimeSpan(1, 0, 0)},
        {"SkateBoard", "launchtimer", TimeSpan(-1, 0, 0)},
        {"GoKarting", "launchtimer_7days", TimeSpan(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vehicle);
        PlayerPrefs::DeleteAll();
        // Written before the scene loads, so the controller finds an existing deadline. The zero
        // span in the last row shows that a deadline of exactly `now` has expired.
        SetDeadline(c.key, c.left);
        auto& ctl = Open();
        Touch(ctl, c.vehicle);
        EXPECT_TRUE(CostsManager::IsVUnLocked(c.vehicle));
        EXPECT_TRUE(Active("Canvas/TimeLockPanel"));
        EXPECT_FALSE(Active("Canvas/PlayButton"));
        Leave(ctl);
        Touch(ctl, c.vehicle);
        EXPECT_TRUE(Active("Canvas/PlayButton"));
        EXPECT_FALSE(Active("Canvas/TimeLockPanel"));
    }
}

TEST_F(ControllerTest, SharesUnlockOnlyWithANetwork) {
    auto& ctl = Open();
    // Set after the scene has loaded, so the network must be looked up at the moment of sharing
    // and not remembered from the start.
    Reachability::SetOverride(NetworkReachability::NotReachable);
    Touch(ctl, "JCB");
    ctl.FBShareToUnlockVehicle();
    ctl.WhatsappShareToUnlokVehicle();
    EXPECT_FALSE(CostsManager::IsVUnLocked("JCB"));
    EXPECT_TRUE(bridge.shares.empty());

    // Mobile data is enough; Wi-Fi is not required.
    Reachability::SetOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    ctl.FBShareToUnlockVehicle();
    // Comparing the whole list also shows that the two offline attempts were not queued and sent
    // later.
    EXPECT_EQ(bridge.shares, std::vector<NativeShare>{NativeShare::FACEBOOK});
    // The unlock follows the share call directly, without any reported result from the share.
    EXPECT_TRUE(CostsManager::IsVUnLocked("JCB"));
    EXPECT_TRUE(Active("Canvas/PlayButton"));  // refreshed at once

    Leave(ctl);
    Touch(ctl, "Toilet");
    // This share records the unlock too but leaves the panels alone, so Play would appear at the
    // next selection.
    ctl.WhatsappShareToUnlokVehicle();
    EXPECT_TRUE(CostsManager::IsVUnLocked("Toilet"));
    EXPECT_FALSE(Active("Canvas/PlayButton"));  // no refresh
}

TEST_F(ControllerTest, PlayHandsTheVehicleAndADrawnWorldToTheRide) {
    auto& ctl = Open();
    // A copy, because pressing Play replaces the scene and the controller with it, while the list
    // is needed at the end.
    const std::vector<std::string> worlds = ctl.Worlds;
    EXPECT_EQ(worlds, (std::vector<std::string>{"Beach", "City", "Desert", "Flush", "Blender", "Jungle"}));
    Touch(ctl, "BathTub");
    ctl.StartDriveClick();
    EXPECT_EQ(ThirdPersonController::currentVehicleName, "BathTub");
    // These two are assertions because LevelNum later indexes `worlds`, which has six entries, 0
    // to 5. The draw is random, so no particular world is expected.
    ASSERT_GE(ThirdPersonController::LevelNum, 0);
    ASSERT_LT(ThirdPersonController::LevelNum, 6);
    EXPECT_TRUE(Active("Canvas/Loading"));
    EXPECT_FALSE(DailyBonus::PlayerInstFirst);
    // The loading screen is already up after the press, but the world becomes the active scene
    // only when a frame runs.
    app.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), worlds[ThirdPersonController::LevelNum]);
}

TEST_F(ControllerTest, OnlyTheFirstCompletedRideMovesTheCharacterToASpot) {
    // One ride before and one after the special case: with 0 or 2 completed rides the character
    // must stay away from the spots.
    for (int rides : {0, 1, 2}) {
        SCOPED_TRACE(rides);
        PlayerPrefs::SetInt("LCCount", rides);
        auto& ctl = Open();
        Vector3 p = ctl.transform().position();
        bool onSpot = false;
        // A match with any spot counts. The 0.3 tolerance allows for the half second in which Open
        // lets the character settle on the floor.
        for (auto& spot : ctl.WhaNFB) onSpot |= Vector3::Distance(spot->transform().position(), p) < 0.3f;
        EXPECT_EQ(onSpot, rides == 1);
    }
}

// The whole chain with real movement: the selection has to come from physics contacts, as neither
// Touch nor Leave is used.
TEST_F(ControllerTest, WalkingIntoAVehicleSelectsItAndWalkingAwayClearsIt) {
    DailyBonus::PlayerInstFirst = false;  // no conversation: the controls are on at once
    auto& ctl = Open();
    auto* mover = ctl.GetComponent<ThirdPersonMover>();
    ASSERT_NE(mover, nullptr);
    Transform& dustBin = Find("DustBin").transform();
    // Walk straight at the DustBin's plinth.
    app.Run(0.5);
    Vector3 to = dustBin.position() - ctl.transform().position();
    // Dropping the height difference before normalizing keeps the direction level and the stick at
    // full length.
    to.y = 0;
    // Stops the mover from reading the input axes, which would otherwise overwrite the direction
    // set by the test.
    mover->useInputAxes = false;
    auto stick = [&](Vector2 v) { mover->moveInput = v; };
    Vector3 dir = to.normalized();
    // The stick has two axes, so the world's x and z become its x and y.
    stick({dir.x, dir.z});
    ctl.GetComponent<ThirdPersonMover>()->inputEnabled = true;
    // Waits for the contact for up to 6 s, so the test does not depend on the exact walking time;
    // a character that never arrives fails here.
    ASSERT_TRUE(app.RunUntil([&] { return ctl._selected_Vehicle_name == "DustBin"; }, 6.0));
    EXPECT_TRUE(Active("Canvas/DustBinPanel"));
    // The opposite direction leads straight back off the plinth, which ends the contact and with
    // it the selection.
    stick({-dir.x, -dir.z});
    ASSERT_TRUE(app.RunUntil([&] { return ctl._selected_Vehicle_name.empty(); }, 3.0));
    EXPECT_FALSE(Active("Canvas/DustBinPanel"));
}

}  // namespace
}  // namespace qv
