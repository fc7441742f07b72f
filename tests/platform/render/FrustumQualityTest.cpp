// Which boxes the renderer keeps (the camera's frustum, a light's box), world boxes of rotated and scaled
// meshes, and how the shadow tier is named and picked from frame times.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Screen.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

// The second argument is half an edge: Box({0, 0, 10}, 1) reaches from z = 9 to 11.
Bounds Box(Vector3 centre, float half) {
    return {centre - Vector3{half, half, half}, centre + Vector3{half, half, half}};
}

TEST(FrustumTest, CameraKeepsWhatItCanSeeAndDropsTheRest) {
    TestApp app;
    // The 16:9 shape sets how wide the view is, so it has to be fixed before the projection is
    // read.
    Screen::SetResolution(1280, 720);
    GameObject& go = app.engine().activeScene().CreateGameObject("Camera");
    go.transform().SetPosition({0, 0, 0});  // looking along +Z
    Camera& cam = go.AddComponent<Camera>();
    cam.fieldOfView = 60;
    cam.nearClipPlane = 0.3f;
    cam.farClipPlane = 100;
    // The view matrix is applied first and the projection second, which gives planes in world
    // space. The boxes can then be tested without being moved into the camera's space.
    Frustum f = Frustum::FromViewProjection(cam.projectionMatrix() * cam.viewMatrix());
    // The boxes lie clearly inside, clearly outside or across a plane. At 10 ahead the view
    // reaches tan(30°) * 10 = 5.8 up and down, so a box from 19 to 21 is out, while one from 98 to
    // 102 crosses the far plane at 100 and is kept.
    struct Case {
        const char* name;
        Bounds box;
        bool kept;
    } cases[] = {
        {"ahead", Box({0, 0, 10}, 1), true},
        {"behind the camera", Box({0, 0, -5}, 1), false},
        {"beyond the far plane", Box({0, 0, 110}, 1), false},
        {"straddling the far plane", Box({0, 0, 100}, 2), true},
        {"far to the right", Box({40, 0, 10}, 1), false},
        {"far to the left", Box({-40, 0, 10}, 1), false},
        {"above the view", Box({0, 20, 10}, 1), false},
        {"below the view", Box({0, -20, 10}, 1), false},
        // tan(30°) * 10 * 16/9 = 10.3 across at 10 ahead: a box reaching over the edge is kept.
        {"over the right edge", Box({11, 0, 10}, 1.5f), true},
        {"around the camera", Box({0, 0, 0}, 3), true},
    };
    for (const Case& c : cases) EXPECT_EQ(f.Intersects(c.box), c.kept) << c.name;
}

TEST(FrustumTest, OrthographicBoxKeepsOnlyWhatIsInsideIt) {
    // An orthographic box 10 wide and high, depth 1 to 20 along GL's -Z (the light's view).
    Matrix4x4 o;
    // 2 / 10 maps -5..5 to -1..1 in X and Y. The depth row maps z = -1 to (2 - 21) / 19 = -1 and z
    // = -20 to (40 - 21) / 19 = 1.
    o(0, 0) = 2.0f / 10;
    o(1, 1) = 2.0f / 10;
    o(2, 2) = -2.0f / 19;
    o(2, 3) = -21.0f / 19;
    Frustum f = Frustum::FromViewProjection(o);
    EXPECT_TRUE(f.Intersects(Box({0, 0, -10}, 1)));
    // Reaches from 4.5 to 6.5 and so crosses the side at 5. The next box starts at 6 and is wholly
    // outside.
    EXPECT_TRUE(f.Intersects(Box({5.5f, 0, -10}, 1)));  // over the side
    EXPECT_FALSE(f.Intersects(Box({7, 0, -10}, 1)));
    // Ends at z = -24, beyond the far side at -20. The box after it lies at z = 4 to 6, in front
    // of the near side at -1.
    EXPECT_FALSE(f.Intersects(Box({0, 0, -25}, 1)));
    EXPECT_FALSE(f.Intersects(Box({0, 0, 5}, 1)));
}

TEST(FrustumTest, WorldBoxesFollowRotationScaleAndMovement) {
    Bounds unit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    struct Case {
        const char* name;
        Matrix4x4 m;
        Vector3 min, max;
    } cases[] = {
        {"moved",
         Matrix4x4::TRS({3, 0, -1}, Quaternion::identity(), Vector3::one()),
         {2.5f, -0.5f, -1.5f},
         {3.5f, 0.5f, -0.5f}},
        {"scaled, mirrored in X",
         Matrix4x4::TRS({}, Quaternion::identity(), {-2, 1, 4}),
         {-1, -0.5f, -2},
         {1, 0.5f, 2}},
        {"turned 45 degrees about Y",
         Matrix4x4::TRS({}, Quaternion::Euler(0, 45, 0), Vector3::one()),
         {-0.7071f, -0.5f, -0.7071f},
         {0.7071f, 0.5f, 0.7071f}},
    };
    for (const Case& c : cases) {
        // The result must stay an ordered box. Scaling X by -2 sends the corner at -0.5 to 1 and
        // the one at 0.5 to -1, so min and max have to be sorted again. Turned by 45 degrees, the
        // corner reaches 0.5 * cos 45° + 0.5 * sin 45° = 0.7071.
        Bounds b = Bounds::Transformed(c.m, unit);
        EXPECT_NEAR(b.min.x, c.min.x, 1e-3f) << c.name;
        EXPECT_NEAR(b.min.y, c.min.y, 1e-3f) << c.name;
        EXPECT_NEAR(b.min.z, c.min.z, 1e-3f) << c.name;
        EXPECT_NEAR(b.max.x, c.max.x, 1e-3f) << c.name;
        EXPECT_NEAR(b.max.y, c.max.y, 1e-3f) << c.name;
        EXPECT_NEAR(b.max.z, c.max.z, 1e-3f) << c.name;
    }
}

TEST(FrustumTest, MeshBoundsAreKeptUntilTheMeshChanges) {
    auto mesh = Mesh::Box({2, 2, 2});
    // This read comes before the edit so that the mesh already has bounds, which would show as
    // stale values below if they were not renewed.
    EXPECT_NEAR(mesh->bounds().max.x, 1, 1e-5f);
    for (Vector3& v : mesh->vertices) v = v * 3;
    // Vertices are edited in place, which the mesh can't notice by itself. Without this call the
    // old bounds of 1 could be returned instead of 3.
    mesh->MarkChanged();
    EXPECT_NEAR(mesh->bounds().max.x, 3, 1e-5f);
    EXPECT_NEAR(mesh->bounds().min.y, -3, 1e-5f);
}

TEST(RenderQualityTest, TiersHaveNamesSizesAndTaps) {
    // Names are matched whatever their case. "auto" names no tier and gives no value, just like an
    // unknown or empty text, so a caller has to handle it separately.
    struct Case {
        const char* text;
        std::optional<ShadowQuality> parsed;
        int mapSize, taps;
    } cases[] = {
        {"off", ShadowQuality::Off, 0, 0},
        {"Low", ShadowQuality::Low, 1024, 1},
        {"medium", ShadowQuality::Medium, 2048, 1},
        {"HIGH", ShadowQuality::High, 2048, 4},
        {"auto", std::nullopt, 0, 0},
        {"ultra", std::nullopt, 0, 0},
        {"", std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RenderQuality::Parse(c.text), c.parsed) << c.text;
        // Without a tier there is nothing to look up, and the zeros in those rows are only
        // fillers.
        if (!c.parsed) continue;
        EXPECT_EQ(RenderQuality::Tier(*c.parsed).mapSize, c.mapSize) << c.text;
        EXPECT_EQ(RenderQuality::Tier(*c.parsed).filterTaps, c.taps) << c.text;
        // A tier's name must parse back to the same tier.
        EXPECT_EQ(RenderQuality::Parse(RenderQuality::Name(*c.parsed)), c.parsed) << c.text;
    }
}

TEST(RenderQualityTest, PickerStepsDownWhileFramesAreSlowThenStays) {
    // For "slow until low", 60 ms at High and 50 ms at Medium are over the budget of 33 and 30 ms
    // at Low is within it, so Low is picked. A time of exactly 33 counts as within the budget. Off
    // is the last step, kept even when it is still too slow.
    struct Case {
        const char* name;
        std::vector<double> msPerTier;  // frame time measured at High, Medium, Low, Off
        ShadowQuality picked;
    } cases[] = {
        {"fast enough at once", {10, 10, 10, 10}, ShadowQuality::High},
        {"exactly the budget", {33, 20, 10, 5}, ShadowQuality::High},
        {"slow at high", {40, 30, 20, 10}, ShadowQuality::Medium},
        {"slow until low", {60, 50, 30, 10}, ShadowQuality::Low},
        {"slow even without shadows", {90, 80, 70, 60}, ShadowQuality::Off},
    };
    for (const Case& c : cases) {
        ShadowTierPicker picker(ShadowQuality::High, 33, /*warmupFrames=*/3, /*windowFrames=*/5);
        ShadowQuality last = picker.tier();
        int sinceChange = 0;
        // The limit only stops a picker that never settles. With 3 warm-up and 5 measured frames a
        // tier, four tiers need about 32 frames.
        for (int frame = 0; frame < 200 && !picker.settled(); ++frame) {
            // The times are listed from High down to Off while the tier values rise from Off to
            // High, hence the 3 minus: High is 3 and reads entry 0.
            double ms = c.msPerTier[3 - static_cast<int>(picker.tier())];
            // The first frames of each tier are slow (shaders, the new map) and must not count.
            picker.AddFrame(sinceChange++ < 3 ? 500 : ms);
            // A new tier warms up again, so the count restarts and its first three frames are slow
            // too. If the picker counted them, 500 ms would push it below the expected tier.
            if (picker.tier() != last) {
                last = picker.tier();
                sinceChange = 0;
            }
        }
        EXPECT_TRUE(picker.settled()) << c.name;
        EXPECT_EQ(picker.tier(), c.picked) << c.name;
        ShadowQuality settled = picker.tier();
        // Frames of 1000 ms are far over the budget, so a picker that still listened after
        // settling would step down here.
        for (int i = 0; i < 50; ++i) picker.AddFrame(1000);  // later slow frames change nothing
        EXPECT_EQ(picker.tier(), settled) << c.name;
    }
}

}  // namespace
}  // namespace qv::test
