// WheelCollider: motor torque drives along the wheel's forward, steer turns, the world pose follows
// suspension, steer and spin.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "platform/physics/WheelCollider.h"
#include "support/TestApp.h"

namespace qv {
namespace {

using test::StaticBox;

// A test calls BuildCar once, then Drive as often as it needs. BuildCar appends to the wheel list
// without clearing it, so a test that builds several cars must empty the list itself.
struct WheelTest : ::testing::Test {
    test::TestApp app{0.02};
    GameObject* car = nullptr;
    std::vector<WheelCollider*> wheels;

    // A 300 kg box on four wheels, heading `yaw` degrees from +Z, settled on a flat floor.
    void BuildCar(float yaw) {
        // The top of the floor is at y = 0, and it is wide enough that the car stays on it in any
        // heading.
        StaticBox("Floor", {0, -0.5f, 0}, {400, 1, 400});
        car = &GameObject::Create("Car");
        car->transform().SetPosition({0, 0.8f, 0});
        car->transform().SetRotation(Quaternion::Euler(0, yaw, 0));
        auto& rb = car->AddComponent<Rigidbody>();
        rb.mass = 300.0f;
        GameObject& body = GameObject::Create("Body", &car->transform());
        body.AddComponent<BoxCollider>().size = {1.6f, 0.4f, 3.0f};
        // The order matters: the two front wheels come first, and Drive steers the wheels with
        // index 0 and 1.
        const Vector3 spots[] = {
            {-0.8f, -0.1f, 1.2f}, {0.8f, -0.1f, 1.2f}, {-0.8f, -0.1f, -1.2f}, {0.8f, -0.1f, -1.2f}};
        for (Vector3 s : spots) {
            GameObject& w = GameObject::Create("Wheel", &car->transform());
            w.transform().SetLocalPosition(s);
            auto& wc = w.AddComponent<WheelCollider>();
            wc.radius = 0.35f;
            wc.suspensionSpring = {30000.0f, 3000.0f, 0.5f};
            wheels.push_back(&wc);
        }
        // One second lets the drop onto the suspension die out, so that the tests measure from
        // rest.
        app.Run(1.0);
    }
    void Drive(float torque, float steer, double seconds) {
        for (int i = 0; i < 4; ++i) {
            // All four wheels are driven but only the front pair steers. Both values stay on the
            // wheels after this call until something sets them again.
            wheels[i]->motorTorque = torque;
            wheels[i]->steerAngle = i < 2 ? steer : 0.0f;
        }
        app.Run(seconds);
    }
};

TEST_F(WheelTest, MotorTorqueDrivesAlongTheWheelsAndSteerTurns) {
    // The turned cars show that the drive follows the car's heading and not the world's Z axis.
    // The signs give the expected direction: -1 is reverse or a left turn, and 0 is no turn at
    // all.
    struct Case {
        float yaw, torque, steer;
        int forwardSign, turnSign;
    } cases[] = {{0, 150, 0, 1, 0},
                 {90, 150, 0, 1, 0},
                 {0, -150, 0, -1, 0},
                 {0, 150, 20, 1, 1},
                 {45, 150, -20, 1, -1}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " torque " << c.torque << " steer " << c.steer);
        // The last case's wheels were destroyed with their car, so their pointers must go before
        // BuildCar adds new ones.
        wheels.clear();
        BuildCar(c.yaw);
        for (auto* w : wheels) EXPECT_TRUE(w->isGrounded());
        Vector3 start = car->transform().position();
        // Taken before driving, because a steered car turns away from it. Progress is measured
        // along this first heading.
        Vector3 heading = car->transform().forward();
        Drive(c.torque, c.steer, 3.0);
        Vector3 moved = car->transform().position() - start;
        float along = Vector3::Dot(moved, heading);
        // The sign folds reverse into the same check: a car that moved -5 m with the sign -1 gives
        // 5.
        EXPECT_GT(along * c.forwardSign, 3.0f);
        // DeltaAngle takes the short way round, so a car that began at 0 and now reads 340 counts
        // as -20 and not as 340.
        float turn = Mathf::DeltaAngle(c.yaw, car->transform().eulerAngles().y);
        if (c.turnSign == 0) {
            EXPECT_LT(std::fabs(turn), 1.0f);
            EXPECT_LT(std::fabs(Vector3::Dot(moved, car->transform().right())), 0.2f);
        } else {
            EXPECT_GT(turn * c.turnSign, 15.0f);  // positive steer turns right (clockwise from above)
        }
        EXPECT_GT(wheels[0]->rpm() * c.forwardSign, 10.0f);
        // The floor goes too, since BuildCar makes a new one for each case.
        for (auto* go : std::vector<GameObject*>{car, GameObject::Find("Floor")}) Destroy(*go);
        app.Frame();
    }
}

TEST_F(WheelTest, BrakeTorqueStopsTheCar) {
    BuildCar(0);
    Drive(200, 0, 2.0);
    // Makes sure the car is really moving, or the check after braking would prove nothing.
    ASSERT_GT(car->GetComponent<Rigidbody>()->velocity().magnitude(), 2.0f);
    for (auto* w : wheels) {
        // Drive's torque would otherwise keep working against the brake.
        w->motorTorque = 0;
        w->brakeTorque = 2000;
    }
    app.Run(3.0);
    EXPECT_LT(car->GetComponent<Rigidbody>()->velocity().magnitude(), 0.1f);
}

TEST_F(WheelTest, WorldPoseFollowsSuspensionSteerAndSpin) {
    BuildCar(0);
    WheelCollider& w = *wheels[0];
    Vector3 anchor = w.transform().position();
    Vector3 pos;
    Quaternion rot;
    // Resting: the wheel touches the floor, somewhere inside its travel.
    w.GetWorldPose(pos, rot);
    // Strictly between the two ends: at 0 the suspension would be fully pressed in, and at the
    // full distance the wheel would hang free.
    EXPECT_GT(w.suspensionTravel(), 0.0f);
    EXPECT_LT(w.suspensionTravel(), w.suspensionDistance);
    WheelHit ground;
    ASSERT_TRUE(w.GetGroundHit(ground));
    EXPECT_NEAR(pos.y, ground.point.y + w.radius, 0.005f);
    EXPECT_NEAR(pos.y, w.radius, 0.01f);
    // The pose is the anchor lowered along the wheel's own up axis by the current travel.
    EXPECT_NEAR(Vector3::Distance(pos, anchor - w.transform().up() * w.suspensionTravel()), 0.0f, 1e-4f);

    // Lifted clear of the floor: the wheel hangs at full extension.
    car->GetComponent<Rigidbody>()->isKinematic = true;
    // The body was made kinematic first, so gravity can't pull the car back down during the frame
    // that refreshes the ground contact.
    car->transform().SetPosition(car->transform().position() + Vector3{0, 3, 0});
    app.Frame();
    EXPECT_FALSE(w.isGrounded());
    w.GetWorldPose(pos, rot);
    EXPECT_NEAR(Vector3::Distance(pos, w.transform().position() - w.transform().up() * w.suspensionDistance),
                0.0f, 1e-4f);

    // Steer turns the pose about the wheel's up; a spinning wheel turns about its axle.
    w.steerAngle = 30.0f;
    // No frame has run since the angle was set, so the steer must show in the pose straight away.
    w.GetWorldPose(pos, rot);
    Vector3 axle = rot * Vector3::right();
    EXPECT_NEAR(
        Vector3::Dot(axle, (w.transform().rotation() * Quaternion::Euler(0, 30, 0)) * Vector3::right()), 1.0f,
        1e-4f);
    w.motorTorque = 50.0f;
    Quaternion before = rot;
    app.Frames(5);
    w.GetWorldPose(pos, rot);
    EXPECT_GT(w.rpm(), 0.0f);
    EXPECT_GT(Quaternion::Angle(before, rot), 1.0f);
    // Spin turns the wheel about its axle and so leaves the axle's direction alone. A change here
    // would mean that the spin was applied about the wrong axis or before the steer.
    EXPECT_NEAR(Vector3::Dot(rot * Vector3::right(), axle), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace qv
