// CharacterController with the mover and the follow camera: gravity, steps, walls, slopes, and the
// contacts the showroom uses to pick a vehicle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ControllerColliderHitHandler.h"
#include "ride/ThirdPersonCamera.h"
#include "ride/ThirdPersonMover.h"
#include "support/TestApp.h"

namespace qv {
namespace {

using test::ContactRecorder;
using test::StaticBox;

// Keeps the name of each object the controller reports hitting. Names can repeat, so Saw() tells
// whether an object was hit, not how often.
struct HitRecorder : Component, ControllerColliderHitHandler {
    std::vector<std::string> names;
    void OnControllerColliderHit(ControllerColliderHit& hit) override {
        names.push_back(hit.gameObject->name);
    }
    bool Saw(const std::string& n) const { return std::find(names.begin(), names.end(), n) != names.end(); }
};

// Puts a player above a floor whose top is at y = 0. The capsule is 1.8 m high with its centre at
// 0.9, so its bottom lies at the transform's origin and a standing player has y near 0. The player
// starts at y = 2, which is why the tests run for a while before they walk or measure.
struct CharacterTest : ::testing::Test {
    test::TestApp app{0.02};
    GameObject* player = nullptr;
    CharacterController* cc = nullptr;
    ThirdPersonMover* mover = nullptr;

    void SetUp() override {
        StaticBox("Floor", {0, -0.5f, 0}, {60, 1, 60});
        player = &GameObject::Create("Player");
        player->transform().SetPosition({0, 2, 0});
        cc = &player->AddComponent<CharacterController>();
        cc->height = 1.8f;
        cc->radius = 0.35f;
        cc->center = {0, 0.9f, 0};
        mover = &player->AddComponent<ThirdPersonMover>();
    }
};

TEST_F(CharacterTest, FallsToTheFloorAndStaysGrounded) {
    app.Run(1.5);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);
    // The second run shows that the player neither sinks nor bounces once it has landed.
    app.Run(1.0);
    EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);
}

TEST_F(CharacterTest, ClimbsSmallStepsAndStopsAtWalls) {
    // The step covers z from 3 to 5 and the kerb from 8 to 10. The run times below rely on the
    // mover's speed: the first must end while the player is on the step, the second after it has
    // reached the kerb.
    StaticBox("Step", {0, 0.1f, 4}, {4, 0.2f, 2});   // 0.2 m: below stepOffset
    StaticBox("Kerb", {0, 0.25f, 9}, {4, 0.5f, 2});  // 0.5 m: too high
    auto& hits = player->AddComponent<HitRecorder>();
    app.Run(1.0);
    mover->moveInput = {0, 1};
    app.Run(1.2);  // onto the step
    EXPECT_NEAR(player->transform().position().y, 0.2f, 0.05f);
    app.Run(3.0);  // off the step and up to the kerb
    EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);
    // The kerb's near face is at z = 8, so the capsule's centre can get to 8 - 0.35 = 7.65, with
    // 0.02 of slack.
    EXPECT_LT(player->transform().position().z, 8.0f - cc->radius + 0.02f);
    EXPECT_GT(player->transform().position().z, 7.0f);
    EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(hits.Saw("Kerb"));
    // The character faces where it walks.
    EXPECT_NEAR(player->transform().forward().z, 1.0f, 1e-3f);
}

TEST_F(CharacterTest, SlidesAlongAWallItMeetsAtAnAngle) {
    StaticBox("Wall", {0, 1, 5}, {20, 2, 1});
    app.Run(1.0);
    // The diagonal is normalised to about 0.71 on each axis, so the input is no stronger than
    // walking straight ahead.
    mover->moveInput = Vector2{1, 1}.normalized();
    app.Run(3.0);
    Vector3 p = player->transform().position();
    // The wall is 1 m thick around z = 5, so its near face is at 4.5 and the centre must stay
    // below 4.17.
    EXPECT_LT(p.z, 4.5f - cc->radius + 0.02f);
    EXPECT_GT(p.x, 4.0f);  // kept going along the wall
}

TEST_F(CharacterTest, ReportsCollisionEnterAndExitWithTheVehicleName) {
    GameObject& vehicle = StaticBox("SkateBoard", {0, 0.5f, 3}, {1, 1, 1});
    auto& mine = player->AddComponent<ContactRecorder>();
    auto& theirs = vehicle.AddComponent<ContactRecorder>();
    app.Run(1.0);
    mover->moveInput = {0, 1};
    app.Run(2.0);
    // Dropping the input while touching the box checks that contact does not depend on pushing
    // against it.
    mover->moveInput = {};
    app.Run(0.5);
    EXPECT_EQ(mine.Count("CollisionEnter", "SkateBoard"), 1);
    EXPECT_EQ(mine.Count("CollisionExit", "SkateBoard"), 0);  // standing against it keeps the contact
    EXPECT_EQ(theirs.Count("CollisionEnter", "Player"), 1);
    // Walking away is what ends the contact, and both sides must hear of it once.
    mover->moveInput = {0, -1};
    app.Run(1.0);
    EXPECT_EQ(mine.Count("CollisionExit", "SkateBoard"), 1);
    EXPECT_EQ(theirs.Count("CollisionExit", "Player"), 1);
}

TEST_F(CharacterTest, MoverWalksRelativeToTheCameraAndTheCameraFollows) {
    GameObject& cam = GameObject::Create("Main Camera");
    auto& follow = cam.AddComponent<ThirdPersonCamera>();
    follow.target = &player->transform();
    // With heading following off, the offset stays fixed in world axes, so the view keeps looking
    // along +X however the player turns.
    follow.followHeading = false;
    follow.worldOffset = {-5, 2.5f, 0};  // behind along -X, looking along +X
    follow.Snap();
    mover->cameraTransform = &cam.transform();
    app.Run(1.0);
    // Forward input now has to move the player along +X; taken in world axes it would go along +Z
    // and fail both checks below.
    mover->moveInput = {0, 1};
    app.Run(2.0);
    Vector3 p = player->transform().position();
    EXPECT_GT(p.x, 5.0f);
    EXPECT_NEAR(p.z, 0.0f, 0.05f);
    // The camera may trail the moving player, but by less than 1 m.
    EXPECT_LT(Vector3::Distance(cam.transform().position(), p + follow.worldOffset), 1.0f);
    // Looking straight back along the offset gives an x of 5 / sqrt(5² + 2.5²), about 0.89, so 0.8
    // leaves a little room.
    EXPECT_GT(cam.transform().forward().x, 0.8f);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(CharacterTest, KeyboardAxesDriveTheMoverWhileTheStickIsCentred) {
    // Input state is static, so it is cleared here and again at the end to keep keys from leaking
    // between tests.
    Input::Reset();
    app.Run(1.0);
    Input::InjectKey(KeyCode::W, true);
    app.Run(1.0);
    Input::InjectKey(KeyCode::W, false);
    // Lets the player come to rest before its position is recorded.
    app.Run(0.5);
    EXPECT_GT(player->transform().position().z, 2.0f);
    float z = player->transform().position().z;
    // The same key press must now leave the player where it is.
    mover->useInputAxes = false;
    Input::InjectKey(KeyCode::W, true);
    app.Run(1.0);
    Input::InjectKey(KeyCode::W, false);
    EXPECT_NEAR(player->transform().position().z, z, 0.01f);
    Input::Reset();
}

}  // namespace
}  // namespace qv
