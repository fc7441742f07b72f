// Trigger and collision callbacks: once per change of a pair, to both sides and to the body's object,
// with the other side's name, tag and root; triggers that turn solid and back.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"
#include "support/TestApp.h"

namespace qv {
namespace {

using test::Ball;
using test::ContactRecorder;
using test::StaticBox;

struct ContactTest : ::testing::Test {
    test::TestApp app{0.02};
};

// Drops a body with two child spheres through a trigger and compares what the zone, one child and
// the body each hear. The zone and the body count two enters and two exits, one per sphere, while
// the child counts only its own.
TEST_F(ContactTest, TriggerEnterAndExitOncePerPair) {
    GameObject& zone = StaticBox("Zone", {0, 0, 0}, {4, 1, 4}, true);
    zone.tag = "CameraTrigger";
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    // A body with two colliders on children: each pair reports on its own, and the body's object
    // hears of both.
    GameObject& body = GameObject::Create("Vehicle");
    body.transform().SetPosition({0, 4, 0});
    body.AddComponent<Rigidbody>();
    auto& bodyLog = body.AddComponent<ContactRecorder>();
    GameObject& a = GameObject::Create("Front", &body.transform());
    // At z = 0.6 and -0.6 with radius 0.3 the spheres do not touch each other, and both fit within
    // the zone's 4 m depth.
    a.transform().SetLocalPosition({0, 0, 0.6f});
    a.AddComponent<SphereCollider>().radius = 0.3f;
    auto& aLog = a.AddComponent<ContactRecorder>();
    GameObject& b = GameObject::Create("Back", &body.transform());
    b.transform().SetLocalPosition({0, 0, -0.6f});
    b.AddComponent<SphereCollider>().radius = 0.3f;
    app.Run(3.0);  // falls through the trigger and on

    // Shows that the body really fell through, so the exits below are due.
    EXPECT_LT(body.transform().position().y, -3.0f);
    EXPECT_EQ(zoneLog.Count("TriggerEnter"), 2);
    EXPECT_EQ(zoneLog.Count("TriggerExit"), 2);
    EXPECT_EQ(zoneLog.Count("TriggerEnter", "Front"), 1);
    EXPECT_EQ(zoneLog.Count("TriggerExit", "Back"), 1);
    EXPECT_EQ(aLog.Count("TriggerEnter", "Zone"), 1);
    EXPECT_EQ(aLog.Count("TriggerExit", "Zone"), 1);
    EXPECT_EQ(bodyLog.Count("TriggerEnter", "Zone"), 2);
    EXPECT_EQ(bodyLog.Count("TriggerExit", "Zone"), 2);
    EXPECT_EQ(bodyLog.log.front().tag, "CameraTrigger");
    EXPECT_EQ(bodyLog.Count("CollisionEnter"), 0);
}

TEST_F(ContactTest, CallbacksNameTagRootAndBody) {
    GameObject& level = GameObject::Create("Level");
    // Being a child of Level gives the ground a root that differs from its own name, so the two
    // fields cannot be confused.
    GameObject& ground = GameObject::Create("GroundZone", &level.transform());
    ground.tag = "Ground";
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {10, 1, 10};
    auto& groundLog = ground.AddComponent<ContactRecorder>();
    GameObject& car = GameObject::Create("Vehicle");
    car.tag = "Player";
    car.transform().SetPosition({0, 2, 0});
    car.AddComponent<Rigidbody>().mass = 3.0f;
    auto& carLog = car.AddComponent<ContactRecorder>();
    // The box sits on a child, so the ground should see the child's name but the parent as root
    // and body.
    GameObject& shell = GameObject::Create("Collider", &car.transform());
    shell.AddComponent<BoxCollider>().size = {1, 0.5f, 2};
    app.Run(2.0);

    ASSERT_EQ(carLog.Count("CollisionEnter"), 1);
    const auto* e = carLog.Find("CollisionEnter");
    EXPECT_EQ(e->name, "GroundZone");
    EXPECT_EQ(e->tag, "Ground");
    EXPECT_EQ(e->root, "Level");
    // The ground has no Rigidbody, so there is no body to name.
    EXPECT_EQ(e->body, "");
    ASSERT_FALSE(e->contacts.empty());
    EXPECT_GT(e->contacts.front().normal.y, 0.9f);  // from the ground towards the car
    // The value is the other side's velocity minus the receiver's. The car's centre falls from 2
    // to 0.25, which gives about 5.9 m/s on impact, well above the bound.
    EXPECT_GT(e->relativeVelocity.y, 3.0f);         // the ground came up at the car at impact speed
    ASSERT_EQ(groundLog.Count("CollisionEnter"), 1);
    const auto* g = groundLog.Find("CollisionEnter");
    EXPECT_EQ(g->name, "Collider");
    EXPECT_EQ(g->root, "Vehicle");
    EXPECT_EQ(g->body, "Vehicle");
    // The same contact seen from the ground, so the normal is reversed.
    EXPECT_LT(g->contacts.front().normal.y, -0.9f);
    EXPECT_EQ(carLog.Count("CollisionExit"), 0);  // still resting there
}

// Switches one box from trigger to solid and back while it overlaps the ground. Each switch has to
// end the old kind of contact and begin the new one. The recorder is not cleared between phases,
// so the counts are running totals.
TEST_F(ContactTest, BodyTriggerTurningSolidCollidesAndBack) {
    GameObject& ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground.tag = "Ground";
    // The ride's vehicles: a body whose only box starts as a trigger.
    GameObject& car = GameObject::Create("Vehicle");
    car.transform().SetPosition({0, 1.0f, 0});
    auto& rb = car.AddComponent<Rigidbody>();
    auto& log = car.AddComponent<ContactRecorder>();
    GameObject& shell = GameObject::Create("Collider", &car.transform());
    auto& box = shell.AddComponent<BoxCollider>();
    box.size = {1, 1, 1};
    box.isTrigger = true;
    rb.useGravity = false;
    // At 1 m/s without gravity the centre goes from y = 1 to about 0 in one second. The 1 m box
    // touches the ground at y = 0.5, halfway through.
    rb.SetVelocity({0, -1.0f, 0});
    app.Run(1.0);
    EXPECT_EQ(log.Count("TriggerEnter", "Ground"), 1);
    EXPECT_LT(car.transform().position().y, 0.3f);  // passed into the ground

    box.isTrigger = false;  // now solid: pushed out and resting on the ground
    rb.useGravity = true;
    app.Run(2.0);
    EXPECT_EQ(log.Count("TriggerExit", "Ground"), 1);
    EXPECT_EQ(log.Count("CollisionEnter", "Ground"), 1);
    // Half the box's height above the ground's top at y = 0.
    EXPECT_NEAR(car.transform().position().y, 0.5f, 0.05f);

    box.isTrigger = true;  // and a trigger again: it sinks through
    app.Run(2.0);
    EXPECT_EQ(log.Count("CollisionExit", "Ground"), 1);
    // The first enter came from the descent, the second from turning back into a trigger while
    // resting on the ground.
    EXPECT_EQ(log.Count("TriggerEnter", "Ground"), 2);
    EXPECT_LT(car.transform().position().y, -1.0f);
}

TEST_F(ContactTest, StaticTriggerTurningSolidHoldsWhatFallsOnIt) {
    GameObject& gate = StaticBox("Gate", {0, 0, 0}, {6, 0.5f, 6}, true);
    GameObject& first = Ball("First", {0, 3, 0});
    app.Run(1.5);
    // The first ball is already below the gate when the gate turns solid, so it does not get in
    // the second one's way.
    EXPECT_LT(first.transform().position().y, -1.0f);
    gate.GetComponent<BoxCollider>()->isTrigger = false;
    GameObject& second = Ball("Second", {0, 3, 0});
    auto& log = second.AddComponent<ContactRecorder>();
    app.Run(1.5);
    // The gate is 0.5 thick around y = 0, so its top is at 0.25, and the ball's centre rests
    // another 0.25 above that.
    EXPECT_NEAR(second.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(log.Count("CollisionEnter", "Gate"), 1);
    EXPECT_EQ(log.Count("TriggerEnter"), 0);
}

// Ends one overlap in three ways: disabling the collider, deactivating the object and destroying
// it. With gravity off the ball stays at the middle of the zone, so each exit comes from the
// change itself and not from movement.
TEST_F(ContactTest, ExitWhenAColliderIsDisabledDeactivatedOrDestroyed) {
    GameObject& zone = StaticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto& zoneLog = zone.AddComponent<ContactRecorder>();
    GameObject& ball = Ball("Ball", {0, 0, 0});
    ball.GetComponent<Rigidbody>()->useGravity = false;
    auto& ballLog = ball.AddComponent<ContactRecorder>();
    app.Frames(3);
    ASSERT_EQ(zoneLog.Count("TriggerEnter", "Ball"), 1);

    zone.GetComponent<BoxCollider>()->SetEnabled(false);
    // No frame has run since the collider was disabled, so the exit has to be reported during that
    // call. The check after three more frames makes sure it is not reported again.
    EXPECT_EQ(ballLog.Count("TriggerExit", "Zone"), 1);
    app.Frames(3);
    EXPECT_EQ(ballLog.Count("TriggerExit", "Zone"), 1);
    zone.GetComponent<BoxCollider>()->SetEnabled(true);
    app.Frames(3);
    // Enabling the collider again starts a new overlap, although neither object has moved.
    EXPECT_EQ(ballLog.Count("TriggerEnter", "Zone"), 2);

    ball.SetActive(false);
    // The second exit in total: the first came when the zone's own collider was disabled.
    EXPECT_EQ(zoneLog.Count("TriggerExit", "Ball"), 2);
    ball.SetActive(true);
    app.Frames(3);
    EXPECT_EQ(zoneLog.Count("TriggerEnter", "Ball"), 3);

    Destroy(ball);
    app.Frames(3);
    // Unlike the two cases above, the exit after Destroy is checked only once frames have run.
    EXPECT_EQ(zoneLog.Count("TriggerExit", "Ball"), 3);
    EXPECT_EQ(zoneLog.Count("TriggerEnter", "Ball"), 3);
}

// A callback that spawns and destroys physics objects while contacts are being reported.
struct Spawner : Component {
    int spawned = 0;
    // Changes the scene in the middle of contact reporting: it creates a body, then disables and
    // destroys the very collider it was called about.
    void OnTriggerEnter(Collider& other) override {
        ++spawned;
        // Far from the zone, so the new ball does not set off the trigger itself.
        GameObject& b = Ball("Spawned", {10, 10, 10});
        b.GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
        other.SetEnabled(false);
        Destroy(other.gameObject());
    }
};

TEST_F(ContactTest, ObjectsAddedAndRemovedDuringCallbacksJoinAfterTheStep) {
    GameObject& zone = StaticBox("Zone", {0, 0, 0}, {4, 1, 4}, true);
    auto& spawner = zone.AddComponent<Spawner>();
    Ball("Faller", {0, 2, 0});
    app.Run(1.0);
    // Exactly one enter: neither the spawned ball nor the destroyed one causes another.
    EXPECT_EQ(spawner.spawned, 1);
    GameObject* b = GameObject::Find("Spawned");
    ASSERT_NE(b, nullptr);
    // The faller meets the zone after about half a second. The spawned ball starts at 5 m/s
    // upwards and loses about 9.8 m/s each second, so by the end it is close to 0 and far from -5.
    EXPECT_GT(b->GetComponent<Rigidbody>()->velocity().y, -5.0f);
    EXPECT_NE(b->transform().position().y, 10.0f);  // simulated since
    EXPECT_EQ(GameObject::Find("Faller"), nullptr);
}

}  // namespace
}  // namespace qv
