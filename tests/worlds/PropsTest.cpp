// The props' components on bare objects, on the deterministic clock.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "ride/Audio.h"
#include "ride/Break.h"
#include "ride/CarMov.h"
#include "ride/CloudMove.h"
#include "ride/DashingObjects.h"
#include "ride/RampTextureChange.h"
#include "ride/RotateObject.h"
#include "ride/UVMapping.h"
#include "showroom/ThirdPersonController.h"
#include "worlds/WorldsTestSupport.h"

namespace qv::test {
namespace {

// Each test puts a prop component on an object it builds itself, sets the component's public
// fields, and only then steps the first frame, so that start-up work finds the fields filled in.
// Baselines such as a play count, an angle or a position are read after that first frame, and
// later readings are compared with them. Frames(n) serves effects counted in frames, Run(seconds)
// those that take time. The objects live in the scene opened by SetUp, and the static level number
// and audio instance are shared with it.
class PropsTest : public WorldsTest {
protected:
    void SetUp() override {
        WorldsTest::SetUp();
        // The pane test reads Audio::instance without making one, so it has to exist by the time
        // SetUp ends.
        StartAt(kPanelWorld);
    }
};

TEST_F(PropsTest, APaneBreaksOnceForTheVehicleOnly) {
    int shardsMade = 0;
    GameObject& pane = GameObject::Create("Pane");
    pane.transform().SetPosition({1, 2, 3});
    pane.transform().SetLocalScale({4, 3, 0.1f});
    auto& brk = pane.AddComponent<Break>();
    brk.brokenObject = [&shardsMade](Scene& s) -> GameObject& {
        ++shardsMade;
        return s.CreateGameObject("Shards");
    };
    GameObject& player = GameObject::Create("Vehicle");
    player.tag = "Player";
    GameObject& wheel = GameObject::Create("Wheel", &player.transform());
    // The collider sits on an untagged child, so the pane has to look up the hierarchy to
    // recognise the vehicle.
    auto& wheelCollider = wheel.AddComponent<BoxCollider>();
    GameObject& stranger = GameObject::Create("Ball");
    auto& strangerCollider = stranger.AddComponent<BoxCollider>();
    app->Frames(1);
    // Counted before the hit, so that sounds played while the scene was starting don't matter.
    int glass = Audio::instance->ButtonClick->playCount();

    brk.OnTriggerEnter(strangerCollider);
    EXPECT_FALSE(brk.IsDone);
    brk.OnTriggerEnter(wheelCollider);  // the vehicle's root is tagged "Player"
    // A second wheel touching in the same frame must not make more shards or play the sound again;
    // IsDone is already set while the pane still exists.
    brk.OnTriggerEnter(wheelCollider);
    EXPECT_TRUE(brk.IsDone);
    EXPECT_EQ(shardsMade, 1);
    EXPECT_EQ(Audio::instance->ButtonClick->playCount(), glass + 1);
    EXPECT_EQ(Audio::instance->ButtonClick->clip, Audio::instance->GlassBrake);
    GameObject* shards = GameObject::Find("Shards");
    ASSERT_NE(shards, nullptr);
    EXPECT_EQ(shards->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(shards->transform().localScale(), (Vector3{4, 3, 0.1f}));
    // The Ref turns false once the object is destroyed, whereas the raw pointer would dangle after
    // the runs below.
    Ref<GameObject> shardRef(shards);
    app->Frames(1);
    EXPECT_EQ(GameObject::Find("Pane"), nullptr);
    // The two runs bracket the shards' life: still there one frame and 4.8 s after the break, gone
    // 0.3 s later, so about five seconds.
    app->Run(4.8);
    EXPECT_TRUE(shardRef);
    app->Run(0.3);
    EXPECT_FALSE(shardRef);
}

TEST_F(PropsTest, ObstaclesEveryRideAndLocationsOnlyOnWorldsOneAndFive) {
    for (int world = 0; world < 6; ++world) {
        SCOPED_TRACE(world);
        // Set before the component's first frame, because the choice of whether to show a place
        // depends on it.
        ThirdPersonController::LevelNum = world;
        GameObject& root = GameObject::Create("Dashing" + std::to_string(world));
        auto& d = root.AddComponent<DashingObjects>();
        std::vector<GameObject*> objs, places;
        for (int i = 0; i < 3; ++i) {
            objs.push_back(&GameObject::Create("Obj", &root.transform()));
            places.push_back(&GameObject::Create("Place", &root.transform()));
            // Everything starts hidden, so whatever is active after the frame was switched on by
            // the component.
            objs.back()->SetActive(false);
            places.back()->SetActive(false);
            d.DashObjs.emplace_back(objs.back());
            d.Locations.emplace_back(places.back());
        }
        app->Frames(1);
        auto active = [](const std::vector<GameObject*>& v) {
            return std::count_if(v.begin(), v.end(), [](GameObject* g) { return g->activeSelf(); });
        };
        // One obstacle of the three whichever is drawn. The counts use this pass's own lists, so
        // roots left from earlier worlds don't disturb them.
        EXPECT_EQ(active(objs), 1);
        EXPECT_EQ(active(places), (world == 1 || world == 5) ? 1 : 0);
    }
    // The level number is static and outlives the test, so it is put back for those that follow.
    ThirdPersonController::LevelNum = 0;
}

TEST_F(PropsTest, TheRampTextureIsDrawnFromItsSetForEveryRampSharingTheMaterial) {
    auto mat = Material::Create(Color::white());
    std::vector<std::shared_ptr<Texture>> set = {std::make_shared<Texture>(2, 2),
                                                 std::make_shared<Texture>(2, 2)};
    auto& r = GameObject::Create("Ramps").AddComponent<RampTextureChange>();
    r.Mat = mat;
    r.Tex = set;
    app->Frames(1);
    // The draw may pick either texture, so both are accepted. Reading through the test's own
    // handle shows that the shared material was changed, not a copy of it.
    EXPECT_TRUE(mat->mainTexture == set[0] || mat->mainTexture == set[1]);
}

TEST_F(PropsTest, SpinningTurnsByItsSpeedEveryFrameWhateverTheFrameTime) {
    auto& spin = GameObject::Create("Blades").AddComponent<RotateObject>();
    spin.axis = RotationAxis::Y;
    spin.speed = 3;
    app->Frames(1);
    float start = spin.transform().localEulerAngles().y;
    app->Frames(10);
    // Ten frames at 3 degrees each give 30, with no frame time in the sum. Adding 360 before the
    // remainder keeps a wrapped angle positive: from 350 to 20 gives -330 + 360 = 30.
    EXPECT_NEAR(std::fmod(spin.transform().localEulerAngles().y - start + 360.0f, 360.0f), 30.0f, 0.01f);
}

TEST_F(PropsTest, APendulumSwingsEitherSideOfItsStartTheShortWay) {
    GameObject& log = GameObject::Create("Log");
    auto& swing = log.AddComponent<RotateObject>();
    swing.r_type = Typee::Pendulum;
    swing.axis = RotationAxis::Z;
    swing.pendulum_dist = 40;
    swing.pendumum_time = 1.0f;
    app->Frames(1);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 240; ++i) {
        app->Frame();
        float z = log.transform().localEulerAngles().z;
        // A swing to -40 reads back as 320, and 320 - 360 restores the sign.
        if (z > 180) z -= 360;  // read back in 0..360
        lo = std::min(lo, z);
        hi = std::max(hi, z);
        // Checked on each frame, since the extremes alone would not tell where a wrong turn began.
        // The half degree is tolerance on pendulum_dist.
        ASSERT_LE(std::fabs(z), 40.5f) << "swung the long way round";
    }
    EXPECT_NEAR(lo, -40, 1.0f);
    EXPECT_NEAR(hi, 40, 1.0f);
}

TEST_F(PropsTest, DriftersMoveAtTheirSpeedAndLoopWhenAsked) {
    GameObject& car = GameObject::Create("Cab");
    car.transform().SetEulerAngles({0, 90, 0});  // forward is +X
    auto& mov = car.AddComponent<CarMov>();
    mov.speed = 5;
    GameObject& cloud = GameObject::Create("Cloud");
    auto& cm = cloud.AddComponent<CloudMove>();
    cm.Speed = 2;
    cm.loopDistance = 3;
    app->Frames(1);
    // Read after the first frame, so any movement in that frame is not counted in the second
    // measured below.
    Vector3 carStart = car.transform().position();
    app->Run(1.0);
    EXPECT_NEAR(car.transform().position().x - carStart.x, 10.0f, 0.3f);  // 2 x speed
    EXPECT_NEAR(car.transform().position().z - carStart.z, 0.0f, 1e-3f);
    float x = cloud.transform().position().x;
    EXPECT_LT(x, -1.5f);  // along its own left
    app->Run(0.6);
    // At 2 units a second, 1.6 s would carry the cloud 3.2 to the left, past its loopDistance of
    // 3. Without the loop it would be further left than the -1.5 it had already passed.
    EXPECT_GT(cloud.transform().position().x, -1.0f) << "the cloud did not start over";
}

TEST_F(PropsTest, ScrollingUsesItsOwnMaterialFromItsStartingOffset) {
    auto shared = Material::Create(Color::white());
    shared->mainTextureOffset = {0.25f, 0.5f};
    GameObject& sea = GameObject::Create("Sea");
    sea.AddComponent<MeshRenderer>(Mesh::Plane(), shared);
    auto& uv = sea.AddComponent<UVMapping>();
    uv.speedOfMapping = 0.5f;
    app->Frames(1);
    app->Run(2.0);
    ASSERT_NE(uv.material(), nullptr);
    // The component must scroll a material of its own; otherwise everything drawn with the shared
    // one would scroll too, which the unchanged 0.5 below rules out.
    EXPECT_NE(uv.material(), shared);
    EXPECT_EQ(shared->mainTextureOffset.y, 0.5f);
    EXPECT_EQ(uv.material()->mainTextureOffset.x, 0.25f);
    // 2 s at 0.5 a second gives 1.0; counting on from the starting 0.5 would give 1.5. The x
    // offset is carried over untouched.
    EXPECT_NEAR(uv.material()->mainTextureOffset.y, 1.0f, 0.02f);  // from 0, not from the start offset
}

}  // namespace
}  // namespace qv::test
