// The endings' timelines from the triggering contact, the one-ending rule, the parachute escape, the wobble
// after the camera trigger, the letter-case rule and the ride camera's phases.
#include <gtest/gtest.h>

#include <set>

#include "platform/audio/AudioClip.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/storage/Settings.h"
#include "ride/Audio.h"
#include "ride/FinalCameraAngle.h"
#include "ride/ParachuteOpen.h"
#include "ride/ParacuteTrigger.h"
#include "ride/RideFixture.h"
#include "ride/RideTestSupport.h"
#include "ride/SmoothFollow.h"

namespace qv::test {
namespace {

// A timer fires on the first frame at or after its time, so each timer of a chain may add one frame.
constexpr double kTol = RideApp::kStep + 1e-6;

// An object by name, active or not.
GameObject* Named(const std::string& name) {
    // The first match wins where several objects share the name, and null means there is none.
    for (auto* go : Engine::current().AllObjects())
        if (go->name == name) return go;
    return nullptr;
}

// Every clip of the sound player made audible, so plays can be counted.
void FillClips() {
    // A failed ASSERT leaves only this helper, not the calling test. Call it after Load, because
    // the Audio instance has to exist by then.
    Audio* a = Audio::instance.get();
    ASSERT_NE(a, nullptr);
    auto clip = AudioClip::FromAssets("click");
    ASSERT_NE(clip, nullptr);
    a->PublicScreamingClip = a->PlayerScreaming = a->PlayerSafe = a->CameraPosChangeClip = a->ButtonClip =
        clip;
    // Eight slots cover the engine clip indices 0 to 7 that a vehicle file may use.
    a->AllVehicleClips.assign(8, nullptr);
    for (auto& c : a->AllVehicleClips) c = AudioClip::FromAssets("tone");
}

// One landing: the world, the trigger volumes the vehicle falls through, and the expected times
// and side effects.
struct LandingCase {
    const char* name;
    // The position in the world order, counted from 0: Beach 0, City 1, Desert 2, Flush 3, Blender
    // 4, Jungle 5.
    int world;
    std::vector<FixtureVolume> stack;
    double ragdoll, standUp, complete;  // seconds after the contact; standUp < 0: none
    bool zoomOut, crowdScreams;
};

class Landing : public ::testing::TestWithParam<LandingCase> {};

// The fixture is registered and filled before the scene is loaded. The ride then runs for a fixed
// 12 seconds instead of stopping at the first ending, so that a second ending would have time to
// show up in the counts.
TEST_P(Landing, FollowsItsTimelineAndEndsOnce) {
    const LandingCase& c = GetParam();
    RegisterFixtureScene();
    MakeFixture(c.world, c.stack);
    RideApp ride("Toilet");
    ride.Load("RideFixture");
    FillClips();
    ASSERT_NE(ride.move(), nullptr);
    while (ride.now() < 12.0) ride.Step();
    const RideLog& l = ride.log;
    // A negative time in the log means that the event never happened, and the differences below
    // would then be meaningless.
    ASSERT_GE(l.groundAt, 0) << "the ending never started";
    // Timers chained after the contact: landing 0.5 s, then 1.5 s (stand-up) and 4.5 s (complete).
    const int ragdollLinks = c.ragdoll > 0 ? 1 : 0;
    // Counts the chained timers, each of which may be a frame late. Beach has landing, stand-up
    // and complete, so 3; Flush has no stand-up, so 2; OnlyRag skips the landing delay as well, so
    // 1.
    const int completeLinks = ragdollLinks + (c.standUp >= 0 ? 2 : 1);
    // With no timer in the chain, as for OnlyRag, the tolerance shrinks to rounding error: the
    // ragdoll must appear at the time of the contact itself.
    EXPECT_NEAR(l.ragdollAt - l.groundAt, c.ragdoll, kTol * ragdollLinks + 1e-6);
    if (c.standUp < 0) {
        EXPECT_LT(l.standUpAt, 0) << "no stand-up figure on this world";
    } else {
        EXPECT_NEAR(l.standUpAt - l.groundAt, c.standUp, kTol * 2);
    }
    EXPECT_NEAR(l.completeAt - l.groundAt, c.complete, kTol * completeLinks);
    EXPECT_EQ(l.completeCalls, 1) << "one ending only";
    EXPECT_EQ(l.tryAgainCalls, 0);
    EXPECT_EQ(ride.move()->CanCamZoomOut, c.zoomOut);
    EXPECT_EQ(Audio::instance->PublicScreaming->playCount(), c.crowdScreams ? 1 : 0);
    int dolls = 0;
    // The comparison adds 0 or 1. The ragdoll is switched off, not destroyed, when the figure
    // stands up, so it still counts and the total stays 1.
    for (auto* go : Engine::current().AllObjects()) dolls += go->name == "MainRagdoll";
    EXPECT_EQ(dolls, 1);
    if (c.standUp >= 0) {
        EXPECT_FALSE(ride.move()->Rag->activeSelf()) << "the ragdoll gives way to the standing figure";
    }
}

const FixtureVolume kGround{"Ground", 0.0f, 1.0f};
INSTANTIATE_TEST_SUITE_P(
    Endings, Landing,
    ::testing::Values(
        LandingCase{"Beach", 0, {kGround}, 0.5, 2.0, 6.5, false, true},
        LandingCase{"Desert", 2, {kGround}, 0.5, 2.0, 6.5, false, true},
        LandingCase{"Flush", 3, {kGround}, 0.5, -1, 5.0, false, false},
        LandingCase{"Blender", 4, {kGround}, 0.5, -1, 5.0, true, false},
        LandingCase{"Jungle", 5, {kGround}, 0.5, 2.0, 6.5, false, false},
        // Two "Ground" volumes, one above the other: the second contact starts nothing.
        LandingCase{"GroundTwice", 0, {{"Ground", 1.6f, 2.0f}, kGround}, 0.5, 2.0, 6.5, false, true},
        // An "OnlyRag" spot throws the rider at once; the ground below it then does nothing.
        LandingCase{"OnlyRag", 0, {{"OnlyRag", 1.2f, 2.0f}, kGround}, 0.0, -1, 4.5, false, true},
        // "OnlyRag" after the landing does nothing more.
        LandingCase{"OnlyRagAfterLanding",
                    3,
                    {{"Ground", 1.2f, 2.0f}, {"OnlyRag", 0.0f, 1.0f}},
                    0.5,
                    -1,
                    5.0,
                    false,
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// The vehicle falls into the parachute volume, vanishes and leaves a rider under a canopy and a
// loose body. The ride must then end in one try-again and no completion, although the volume is
// entered a second time.
TEST(Parachute, EnteredTwiceEscapesOnceAndOffersAnotherTry) {
    RegisterFixtureScene();
    MakeFixture(0, {{"Parachute", 1.2f, 2.2f}, kGround}, 3.0f);
    RideApp ride("Sofa");
    ride.Load("RideFixture");
    FillClips();
    GameObject* vehicle = ride.vehicle();
    ASSERT_NE(vehicle, nullptr);
    Collider* shell = nullptr;
    // The collider is fetched while the vehicle is still active and kept, so that the second entry
    // can be replayed by hand with the vehicle's own shell.
    for (Transform* t : vehicle->transform().children())
        if (t->gameObject().name == "Collider") shell = t->gameObject().GetComponent<Collider>();
    ASSERT_NE(shell, nullptr);
    while (ride.now() < 3.0 && vehicle->activeSelf()) ride.Step();
    ASSERT_FALSE(vehicle->activeSelf()) << "the vehicle vanishes in the parachute volume";
    // Taken on the first step after which the vehicle is inactive; the delays below are measured
    // from here.
    const double escapedAt = ride.now();
    ParacuteTrigger* trigger = FindObjectOfType<ParacuteTrigger>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->OnlyOnce);
    // Called directly because the vehicle is gone and cannot enter again. OnlyOnce is already set,
    // so the call must not create a second rider.
    trigger->OnTriggerEnter(*shell);  // a second entry
    ride.Step();
    int riders = 0;
    // Name and component are both required, so another object called "Parachute" is not counted as
    // a rider.
    for (auto* go : Engine::current().AllObjects())
        riders += go->name == "Parachute" && go->GetComponent<ParachuteOpen>();
    EXPECT_EQ(riders, 1);
    ASSERT_NE(Named("ParachuteCamera"), nullptr);
    EXPECT_TRUE(Named("ParachuteCamera")->activeSelf());
    EXPECT_FALSE(Named("Main Camera")->activeSelf());
    GameObject* body = nullptr;
    // The vehicle's own "Body" is a child of the vehicle; having no parent is what identifies the
    // one that was set free.
    for (auto* go : Engine::current().AllObjects())
        if (go->name == "Body" && !go->transform().parent()) body = go;
    ASSERT_NE(body, nullptr) << "the body falls on its own";
    EXPECT_NE(body->GetComponent<Rigidbody>(), nullptr);
    auto* open = trigger->Spawned->GetComponent<ParachuteOpen>();
    while (ride.now() < escapedAt + 6.0 && !ride.log.ended()) ride.Step();
    EXPECT_TRUE(open->opened());
    // 0.6 s to the canopy plus 3.0 s to the try-again gives 3.6 s, well inside the 6 seconds the
    // loop allows.
    EXPECT_NEAR(ride.log.tryAgainAt - escapedAt, 0.6 + 3.0, 3 * kTol)
        << "canopy at 0.6 s, try-again 3 s later";
    EXPECT_EQ(ride.log.completeCalls, 0);
    EXPECT_GT(open->Paracute->transform().localScale().x, 0.3f) << "the canopy opened";
    EXPECT_EQ(Audio::instance->ButtonClick->lastStartedClip(), Audio::instance->PlayerSafe);
}

// The static CameraShift flag is set by hand, so the test need not ride to the trigger. With no
// button held, the four steered wheels must then take whole angles of 0, 1 and 2 degrees.
TEST(Wobble, AfterTheCameraTriggerSteeredWheelsWanderBetweenZeroAndTwoDegrees) {
    RideApp ride("OfficeChair");  // five castors: the fifth is not steered
    ride.Load("Beach");
    PlayerMove* pm = ride.move();
    ASSERT_NE(pm, nullptr);
    PlayerMove::CameraShift = true;
    // One set per steered wheel. Comparing whole sets shows both that every value occurs within
    // 200 steps and that no other angle does.
    std::set<float> seen[4];
    for (int i = 0; i < 200; ++i) {
        ride.Step();
        for (int w = 0; w < 4; ++w) seen[w].insert(pm->wheels[w]->steerAngle);
        EXPECT_EQ(pm->wheels[4]->steerAngle, 0.0f);
    }
    for (int w = 0; w < 4; ++w) EXPECT_EQ(seen[w], (std::set<float>{0.0f, 1.0f, 2.0f})) << "wheel " << w;
    // A steer button held steers instead; left and right held together steer by the last one pressed.
    MobileControls::instance->LeftButtonPointerDown();
    MobileControls::instance->RightButtonPointerDown();
    ride.Step();
    // Right was pressed last, so its direction wins, and right is the positive angle.
    for (int w = 0; w < 4; ++w) EXPECT_EQ(pm->wheels[w]->steerAngle, 12.0f);
    MobileControls::instance->RightButtonPointerUp();  // left still held: straight, no wobble
    ride.Step();
    ride.Step();
    // Releasing right sets the direction to 0 although left is still down. The held left button
    // also keeps the wobble away, so the angle is exactly 0.
    for (int w = 0; w < 4; ++w) EXPECT_EQ(pm->wheels[w]->steerAngle, 0.0f);
}

struct CaseRule {
    const char* chosen;
    const char* shown;
    // Zero also switches off the clip check at the end of the test, since nothing was started.
    int enginePlays;  // after two accelerator presses past the camera trigger
};
class LetterCase : public ::testing::TestWithParam<CaseRule> {};

// Choosing a vehicle ignores letter case, but the engine clip is found by the exact name. "tOILET"
// therefore shows the Toilet and stays silent.
TEST_P(LetterCase, ActivatesTheVehicleButOnlyTheExactNamePlaysItsEngine) {
    RideApp ride(GetParam().chosen);
    ride.Load("Beach");
    FillClips();
    ASSERT_NE(ride.vehicle(), nullptr);
    EXPECT_EQ(ride.vehicle()->name, GetParam().shown);
    MobileControls::instance->AccPointerDown();  // before the trigger: no engine sound
    EXPECT_EQ(Audio::instance->VehicleSound->playCount(), 0);
    PlayerMove::CameraShift = true;
    MobileControls::instance->AccPointerDown();
    MobileControls::instance->AccPointerDown();
    // Only the two presses after the trigger count. The earlier one must add nothing, so "Toilet"
    // gives 2 and not 3.
    EXPECT_EQ(Audio::instance->VehicleSound->playCount(), GetParam().enginePlays);
    if (GetParam().enginePlays) {
        // Clip 1 is the engine sound of the Toilet, the only row that gets here.
        EXPECT_EQ(Audio::instance->VehicleSound->lastStartedClip(), Audio::instance->AllVehicleClips[1]);
    }
}
INSTANTIATE_TEST_SUITE_P(Names, LetterCase,
                         ::testing::Values(CaseRule{"Toilet", "Toilet", 2}, CaseRule{"tOILET", "Toilet", 0}),
                         [](const auto& info) { return std::string(info.param.chosen); });

// There is no fallback to a default: an unknown name leaves every prepared vehicle inactive, and
// code that asks for the vehicle has to cope with null.
TEST(LetterCase, AnUnknownNameShowsNoVehicle) {
    RideApp ride("NoSuchVehicle");
    ride.Load("Beach");
    EXPECT_EQ(ride.vehicle(), nullptr);
    for (auto& v : VehicleInst::instance->Vehicles) EXPECT_FALSE(v->activeSelf());
}

TEST(RideCamera, ChaseMovesWithoutTurningThenOverheadAfterTheTrigger) {
    RideApp ride("GoKarting");
    ride.Load("Beach");
    Transform& cam = SmoothFollow::instance->transform();
    // Rotation and position are recorded before the ride. The chase must keep this rotation
    // exactly while the position moves more than 10 units.
    const Quaternion turn = cam.rotation();
    const Vector3 from = cam.position();
    ride.RideHoldingAccelerator(4.0);
    // After 4 seconds the vehicle must still be short of the trigger, or the comparison below
    // would look at the overhead view.
    ASSERT_FALSE(PlayerMove::CameraShift);
    EXPECT_EQ(cam.rotation(), turn);
    EXPECT_GT(Vector3::Distance(cam.position(), from), 10.0f);
    while (!PlayerMove::CameraShift && ride.now() < 10) ride.Step();
    ride.Step();
    Vector3 e = cam.eulerAngles();
    EXPECT_NEAR(e.x, 70.0f, 0.01f);
    EXPECT_NEAR(e.y, 90.18f, 0.01f);
}

// World 4 is the Blender, where the landing table also expects CanCamZoomOut.
TEST(RideCamera, OnTheBlenderWorldTheFinalViewDriftsBackAndUpWithoutEnd) {
    RegisterFixtureScene();
    MakeFixture(4, {kGround});
    RideApp ride("Toilet");
    ride.Load("RideFixture");
    ride.Step();
    // Set by hand so that the test need not wait for the crash view to finish by itself.
    FinalCameraAngle::instance->FinalModeOn = true;  // the crash view is over
    while (ride.now() < 2.0) ride.Step();
    ASSERT_TRUE(ride.move()->CanCamZoomOut);
    Transform& cam = SmoothFollow::instance->transform();
    Vector3 last = cam.position();
    // Four rounds of 100 steps each have to add more than one unit backwards and upwards, so a
    // drift that stops partway fails in a later round.
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 100; ++i) ride.Step();
        Vector3 p = cam.position();
        EXPECT_LT(p.x, last.x - 1.0f);
        EXPECT_GT(p.y, last.y + 1.0f);
        last = p;
    }
    EXPECT_GT(cam.eulerAngles().x, 20.0f) << "the camera tips down towards 45 degrees";
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

TEST(KeyboardPlay, WithTheTouchControlsOffTheAxesDriveAndSteer) {
    // The override has to be in place before Load, which sets up the controls. It is cleared
    // straight afterwards, so a failing ASSERT further down cannot carry it into other tests.
    Settings::Override("Ride.mobileControls", "false");
    RideApp ride("Sofa");
    ride.Load("Beach");
    Settings::ClearOverrides();
    PlayerMove* pm = ride.move();
    ASSERT_NE(pm, nullptr);
    ASSERT_FALSE(MobileControls::instance->MobileControlsOn);
    Input::InjectKey(KeyCode::W, true);
    Input::InjectKey(KeyCode::D, true);
    for (int i = 0; i < 30; ++i) ride.Step();  // the axes reach 1 within a third of a second
    for (auto& w : pm->wheels) EXPECT_FLOAT_EQ(w->motorTorque, 100.0f);
    // A full axis steers by 10 degrees, against the 12 of a touch button.
    for (int w = 0; w < 4; ++w) EXPECT_FLOAT_EQ(pm->wheels[w]->steerAngle, 10.0f);
    EXPECT_EQ(MobileControls::instance->val, 0.0f) << "the keys do not press the touch accelerator";
    // In touch play this flag starts the wobble when no button is held; here the angle must stay
    // at 10.
    PlayerMove::CameraShift = true;  // no wobble either: keyboard play steers by the axis
    ride.Step();
    for (int w = 0; w < 4; ++w) EXPECT_FLOAT_EQ(pm->wheels[w]->steerAngle, 10.0f);
    Input::InjectKey(KeyCode::W, false);
    Input::InjectKey(KeyCode::D, false);
    // Clears the injected input so that held keys or axis values do not reach the next test.
    Input::Reset();
}

}  // namespace
}  // namespace qv::test
