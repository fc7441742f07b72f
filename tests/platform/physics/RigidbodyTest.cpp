// Rigidbody: forces and impulses, constraint flags, raycasts, and the body/transform hand-over.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestApp.h"

namespace qv {
namespace {

using test::Ball;
using test::StaticBox;

// Frames of exactly one fixed step (0.02 s), so each Frame() is one physics step.
struct RigidbodyTest : ::testing::Test {
    test::TestApp app{0.02};
};

TEST_F(RigidbodyTest, ImpulseChangesVelocityByImpulseOverMassAtOnce) {
    // With a mass of 4, the impulse (8, 0, -2) must give the velocity (2, 0, -0.5).
    GameObject& go = Ball("Ball", {0, 5, 0}, 0.5f, 4.0f);
    auto* rb = go.GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->AddForce({8, 0, -2}, ForceMode::Impulse);
    // Read before any frame runs: an impulse has to show in the velocity at once, not after the
    // next step.
    Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, 2.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, -0.5f, 1e-6f);
    app.Frames(50);  // one second
    Vector3 p = go.transform().position();
    // 50 steps of 0.02 s at 2 m/s make 2 m. This holds only while gravity is off and no damping
    // slows the ball.
    EXPECT_NEAR(p.x, 2.0f, 1e-3f);
    EXPECT_NEAR(p.z, -0.5f, 1e-3f);
}

TEST_F(RigidbodyTest, ForceModesGiveTheSameVelocityChangeOverOneStep) {
    // Each amount works out to 0.1 m/s: Force 10 / 2 kg * 0.02 s, Acceleration 5 * 0.02 s, Impulse
    // 0.2 / 2 kg, and VelocityChange 0.1 as it stands. Force and Acceleration depend on the step
    // length, so the amounts must change if the fixture's step does.
    struct Case {
        ForceMode mode;
        float amount;  // gives 0.1 m/s on a 2 kg body over one 0.02 s step
    } cases[] = {{ForceMode::Force, 10.0f},
                 {ForceMode::Acceleration, 5.0f},
                 {ForceMode::Impulse, 0.2f},
                 {ForceMode::VelocityChange, 0.1f}};
    for (auto& c : cases) {
        GameObject& go = Ball("Ball", {0, 5, 0}, 0.5f, 2.0f);
        auto* rb = go.GetComponent<Rigidbody>();
        rb->useGravity = false;
        app.Frame();
        rb->AddForce({c.amount, 0, 0}, c.mode);
        app.Frame();
        EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-5f) << "mode " << static_cast<int>(c.mode);
        // The next case puts its ball at the same spot, so this one is destroyed and a frame run
        // first. Otherwise the two could collide and disturb the measured velocity.
        Destroy(go);
        app.Frame();
    }
}

TEST_F(RigidbodyTest, ConstraintsFreezeExactlyTheChosenAxes) {
    using RC = RigidbodyConstraints;
    // Covers no flag, each axis alone, the combined values and one mix of a position and a
    // rotation axis, so a flag that leaks into another axis is caught.
    const RC cases[] = {RC::None,
                        RC::FreezePositionX,
                        RC::FreezePositionY,
                        RC::FreezePositionZ,
                        RC::FreezeRotationX,
                        RC::FreezeRotationY,
                        RC::FreezeRotationZ,
                        RC::FreezeRotation,
                        RC::FreezeAll,
                        RC::FreezePositionY | RC::FreezeRotationZ};
    for (RC flags : cases) {
        SCOPED_TRACE(static_cast<int>(flags));
        GameObject& go = GameObject::Create("Block");
        go.transform().SetPosition({1, 20, 3});
        go.AddComponent<BoxCollider>().size = {1, 2, 3};
        auto& rb = go.AddComponent<Rigidbody>();
        rb.constraints = flags;
        // Every component starts non-zero, so a frozen axis has motion to cancel and a free axis
        // has motion to show.
        rb.SetVelocity({1, 2, 3});
        rb.SetAngularVelocity({0.5f, 0.7f, 0.9f});
        Vector3 start = go.transform().position();
        for (int i = 0; i < 25; ++i) {
            // The push acts away from the block's centre, so it turns the block as well as moving
            // it. The point is recomputed each step because the block moves and turns. Together
            // with the torque below, this loads all six axes in each of the 25 steps.
            rb.AddForceAtPosition({3, 1, -2}, go.transform().TransformPoint({0.5f, 1, 0}));
            rb.AddTorque({1, -2, 3});
            app.Frame();
        }
        Vector3 p = go.transform().position(), v = rb.velocity(), w = rb.angularVelocity();
        const RC pos[] = {RC::FreezePositionX, RC::FreezePositionY, RC::FreezePositionZ};
        const RC rot[] = {RC::FreezeRotationX, RC::FreezeRotationY, RC::FreezeRotationZ};
        for (int a = 0; a < 3; ++a) {
            if (HasFlag(flags, pos[a])) {
                // Compared exactly, not within a tolerance: a frozen axis may not drift even by a
                // rounding error.
                EXPECT_EQ(p[a], start[a]) << "axis " << a;
                EXPECT_EQ(v[a], 0.0f) << "axis " << a;
            } else {
                // The free axes are checked too, or a body that froze everything would pass.
                EXPECT_NE(p[a], start[a]) << "axis " << a;
            }
            if (HasFlag(flags, rot[a]))
                EXPECT_EQ(w[a], 0.0f) << "axis " << a;
            else
                EXPECT_NE(w[a], 0.0f) << "axis " << a;
        }
        // Only these two values hold all three rotation axes. With fewer frozen, the block may
        // still turn about the others, so its rotation can't be compared with the start.
        if (flags == RC::FreezeRotation || flags == RC::FreezeAll) {
            EXPECT_LT(Quaternion::Angle(go.transform().rotation(), Quaternion::identity()), 1e-3f);
        }
        Destroy(go);
        app.Frame();
    }
}

TEST_F(RigidbodyTest, ConstraintsChangedAtRunTimeTakeEffectAtTheNextStep) {
    GameObject& go = Ball("Ball", {0, 10, 0});
    auto* rb = go.GetComponent<Rigidbody>();
    // The spin gives the freeze below a rotation to stop as well as a fall.
    rb->SetAngularVelocity({0, 3, 0});
    app.Frames(5);
    EXPECT_LT(rb->velocity().y, 0.0f);
    rb->constraints = RigidbodyConstraints::FreezeAll;
    // The new flags apply from the next step, so one frame runs before the held pose is read.
    app.Frame();
    Vector3 held = go.transform().position();
    Quaternion turned = go.transform().rotation();
    app.Frames(10);
    EXPECT_EQ(go.transform().position(), held);
    // Left free, 3 rad/s over these 10 steps would turn the ball by about 34 degrees, far more
    // than the tolerance.
    EXPECT_LT(Quaternion::Angle(go.transform().rotation(), turned), 1e-3f);
    rb->constraints = RigidbodyConstraints::None;
    app.Frames(5);
    EXPECT_LT(go.transform().position().y, held.y);
}

TEST_F(RigidbodyTest, TransformMovedByGameCodeMovesTheBody) {
    StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& go = Ball("Ball", {0, 3, 0});
    // Two seconds are ample: the ball drops 2.75 m, which takes about 0.75 s. The floor's top is
    // at y = 0, so the ball's centre comes to rest at its radius, 0.25.
    app.Frames(100);
    EXPECT_NEAR(go.transform().position().y, 0.25f, 0.02f);  // resting on the floor
    go.transform().SetPosition({5, 4, 0});
    app.Frame();
    EXPECT_NEAR(go.transform().position().x, 5.0f, 1e-3f);
    // One step of gravity from rest lowers the ball by only about 0.004 m. A lower value would
    // mean that the body had not started from the new place.
    EXPECT_GT(go.transform().position().y, 3.9f);
    app.Frames(100);
    // The ball must land below its new place. If the body had kept its old position, x would
    // return to 0.
    EXPECT_NEAR(go.transform().position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(go.transform().position().y, 0.25f, 0.02f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsMovePositionAndPushesOthers) {
    StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject& pusher = GameObject::Create("Pusher");
    pusher.transform().SetPosition({-3, 0.5f, 0});
    pusher.AddComponent<BoxCollider>().size = {1, 1, 2};
    auto& kin = pusher.AddComponent<Rigidbody>();
    kin.isKinematic = true;
    GameObject& box = GameObject::Create("Crate");
    box.transform().SetPosition({0, 0.5f, 0});
    box.AddComponent<BoxCollider>();
    box.AddComponent<Rigidbody>();
    app.Frames(10);
    for (int i = 0; i < 100; ++i) {
        // Each target is built from the position the last step reached, so the moves add up only
        // if every MovePosition is carried out in the frame that follows it. 100 moves of 0.05 m
        // take the pusher from -3 to 2.
        kin.MovePosition(pusher.transform().position() + Vector3{0.05f, 0, 0});
        app.Frame();
    }
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-3f);
    // The pusher's front face ends at 2 + 0.5 = 2.5. The crate started at 0, so it can be out here
    // only if it was pushed, not passed through.
    EXPECT_GT(box.transform().position().x, 2.4f);  // pushed ahead of the pusher
}

TEST_F(RigidbodyTest, RaycastReportsColliderDistanceAndSkipsTriggersWhenAsked) {
    // The boxes are 1 deep, so their near faces are at z = 9.5 for the wall and 4.5 for the
    // trigger, which stands in front and is hit first by default.
    StaticBox("Wall", {0, 0, 10}, {4, 4, 1});
    StaticBox("Mist", {0, 0, 5}, {4, 4, 1}, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject().name, "Mist");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // A reach of 9 ends short of the wall's face at 9.5, and the nearer trigger is ignored, so
    // nothing is hit.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9.0f, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    // Without a filter RaycastAll returns both, the trigger and the wall behind it.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 2u);
}

TEST_F(RigidbodyTest, NoStepsWhileTimeScaleIsZero) {
    GameObject& go = Ball("Ball", {0, 10, 0});
    app.Frames(5);
    float y = go.transform().position().y;
    // The time scale is global, so it is set back to 1 below before the ball is expected to fall
    // again.
    Time::timeScale = 0.0f;
    app.Frames(20);
    // Exact equality: even one step would have changed the height of a falling ball.
    EXPECT_EQ(go.transform().position().y, y);
    Time::timeScale = 1.0f;
    app.Frames(5);
    EXPECT_LT(go.transform().position().y, y);
}

TEST_F(RigidbodyTest, SceneUnloadClearsItsWorldAndKeptBodiesCarryOn) {
    // The registrations are static, so each scene is registered once and stays known for the rest
    // of the run. The function passed in builds the scene's objects when it is loaded.
    static SceneRegistration first("PhysicsLifetimeFirst", 9101, [](Scene&) {
        StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
        Ball("Dropped", {0, 3, 0});
        Ball("Kept", {5, 20, 0});
    });
    static SceneRegistration second("PhysicsLifetimeSecond", 9102, [](Scene&) { Ball("Fresh", {0, 3, 0}); });
    app.runner().LoadScene("PhysicsLifetimeFirst");
    app.Frames(10);
    GameObject* kept = GameObject::Find("Kept");
    ASSERT_NE(kept, nullptr);
    DontDestroyOnLoad(*kept);  // registered in the first scene's world, now kept across the load
    float y = kept->transform().position().y;
    SceneManager::LoadScene("PhysicsLifetimeSecond");
    app.Frames(10);
    EXPECT_EQ(GameObject::Find("Dropped"), nullptr);
    // The same pointer proves that the object itself was kept, as the second scene creates none of
    // this name.
    ASSERT_EQ(GameObject::Find("Kept"), kept);
    // Ten steps from rest would cover only about 0.2 m. Falling more than 0.5 m means the ball
    // also kept the speed it had gained before the load.
    EXPECT_LT(kept->transform().position().y, y - 0.5f);  // still falling, in the kept objects' world
    auto* world = app.engine().persistentScene().GetExtension<PhysicsWorld>();
    ASSERT_NE(world, nullptr);
    // Only the kept ball belongs here: the dropped one went with its scene, and the fresh one is
    // in the second scene's world.
    EXPECT_EQ(world->bodies().size(), 1u);
    // The loaded scene's own world must be stepped as well as the persistent one.
    EXPECT_LT(GameObject::Find("Fresh")->transform().position().y, 3.0f);
}

TEST_F(RigidbodyTest, DebugDrawOutlinesCollidersOnlyWhenEnabled) {
    StaticBox("Wall", {0, 0, 10}, {4, 4, 1});
    StaticBox("Zone", {0, 0, 5}, {4, 4, 1}, true);
    Ball("Ball", {0, 5, 0});
    app.Frame();
    PhysicsDebugDraw::enabled = false;
    EXPECT_TRUE(PhysicsDebugDraw::Lines().empty());
    PhysicsDebugDraw::enabled = true;
    auto lines = PhysicsDebugDraw::Lines();
    // The switch is global, so it is turned off again as soon as the lines are taken, before a
    // check can fail.
    PhysicsDebugDraw::enabled = false;
    int green = 0, grey = 0;
    float maxZ = -1e9f;
    for (auto& l : lines) {
        // Colours tell the outlines apart: strong green with little red for the trigger, equal
        // channels for the static wall. The counts below are lower bounds of 12, a box's edges, so
        // further lines do no harm.
        green += l.color.g > 0.8f && l.color.r < 0.2f;
        grey += l.color.r == l.color.g && l.color.g == l.color.b;
        maxZ = std::max(maxZ, std::max(l.from.z, l.to.z));
    }
    EXPECT_GE(green, 12);  // the trigger box's edges
    EXPECT_GE(grey, 12);   // the wall's
    // The wall reaches furthest, to 10 + 0.5, which shows that the lines are in world space and at
    // the collider's real size.
    EXPECT_NEAR(maxZ, 10.5f, 1e-3f);
}

}  // namespace
}  // namespace qv
