// The renderer on both contexts it runs on (desktop GL 3.3 core and OpenGL ES 3.0, when the driver offers
// it): objects sharing a mesh and a material go out as one draw, what the camera cannot see is not drawn
// but still throws its shadow into the view, every shadow tier darkens the shadow (and "off" does not) also
// where the ground looks shadows up only around the shadow, a flat roof shadows what is under it while the
// flat ground stays out of the shadow map, the shadow map is kept while nothing moves and drawn again where
// a caster moved, the opaque order that lets fewer fragments through the depth test is kept without
// changing the picture, and no frame leaves a GL error behind.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/app/WindowRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/GLContext.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"

namespace qv::test {
namespace {

struct Pixel {
    int r, g, b;
    int sum() const { return r + g + b; }
};

// Reads pixels of the frame just drawn (before the swap): the given points, or the whole frame.
class Probe : public EngineSystem {
public:
    std::vector<Vector3> points;  // screen positions
    std::vector<Pixel> read;
    bool wholeFrame = false;
    std::vector<uint8_t> frame;  // RGBA rows of the whole frame, when asked for
    void Render() override {
        if (wholeFrame) {
            frame.assign(static_cast<size_t>(Screen::width) * Screen::height * 4, 0);
            glReadPixels(0, 0, Screen::width, Screen::height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        }
        read.clear();
        for (Vector3 p : points) {
            uint8_t px[4] = {};
            glReadPixels(static_cast<int>(p.x), static_cast<int>(p.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            read.push_back({px[0], px[1], px[2]});
        }
    }
};

class RenderBatchGLTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        WindowRunner::Options o;
        o.width = 320;
        o.height = 240;
        o.hidden = true;
        o.vsync = false;
        o.resizable = false;
        o.glES = GetParam();
        std::string error;
        if (!runner.Open(o, &error)) GTEST_SKIP() << "no context: " << error;
        ASSERT_EQ(GLContext::isES(), GetParam());
        RenderSettings::Reset();
        Input::Reset();
        runner.sceneRenderer().SetShadowQuality(ShadowQuality::High);
        runner.engine().AddSystem(&probe);
    }
    void TearDown() override {
        runner.engine().RemoveSystem(&probe);
        Screen::SetResolution(1280, 720);
    }
    Scene& scene() { return runner.engine().activeScene(); }
    Camera& AddCamera(Vector3 pos, Vector3 target) {
        GameObject& go = scene().CreateGameObject("Camera");
        go.transform().SetPosition(pos);
        go.transform().LookAt(target);
        Camera& cam = go.AddComponent<Camera>();
        cam.clearFlags = CameraClearFlags::SolidColor;
        return cam;
    }
    Light& AddSun(Vector3 euler) {
        GameObject& sun = scene().CreateGameObject("Sun");
        sun.transform().SetEulerAngles(euler);
        Light& light = sun.AddComponent<Light>();
        light.shadowStrength = 1;
        return light;
    }
    void AddGround() {
        scene().CreateGameObject("Ground").AddComponent<MeshRenderer>(Mesh::Plane(40, 40),
                                                                      Material::Create(Color::white()));
    }
    // Draws a frame and reads the probe's points in it.
    const std::vector<Pixel>& Draw(const Camera& cam, const std::vector<Vector3>& world) {
        runner.Frame(1.0 / 60);  // cameras and lights register
        probe.points.clear();
        for (Vector3 w : world) probe.points.push_back(cam.WorldToScreenPoint(w));
        runner.Frame(1.0 / 60);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return probe.read;
    }
    const RenderStats& stats() { return runner.sceneRenderer().stats(); }
    struct Block {
        Vector3 centre, size;
    };
    // White blocks before a camera at the origin looking along +Z, drawn for a few frames: whether the
    // renderer ends up sending the opaque groups by nearest points. Every frame must show what the first
    // (by centres) showed, and nearest points must have been tried where fragments can be counted.
    bool KeptOpaqueOrder(const std::vector<Block>& blocks) {
        AddCamera({0, 0, 0}, {0, 0, 1}).backgroundColor = Color::blue();
        AddSun({50, 30, 0});
        for (const Block& b : blocks) {
            GameObject& go = scene().CreateGameObject("Block");
            go.transform().SetPosition(b.centre);
            go.AddComponent<MeshRenderer>(Mesh::Box(b.size), Material::Create(Color::white()));
        }
        probe.wholeFrame = true;
        runner.Frame(1.0 / 60);
        EXPECT_FALSE(stats().nearestPointOrder) << "the first frame goes by centres";
        const std::vector<uint8_t> byCentres = probe.frame;
        EXPECT_FALSE(byCentres.empty());
        bool triedNearest = false;
        for (int i = 0; i < 6; ++i) {
            runner.Frame(1.0 / 60);
            triedNearest |= stats().nearestPointOrder;
            EXPECT_EQ(probe.frame, byCentres) << "frame " << i + 2;
        }
        EXPECT_EQ(triedNearest, !GetParam()) << "ES 3.0 cannot count fragments";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return stats().nearestPointOrder;
    }
    WindowRunner runner;
    Probe probe;
};

TEST_P(RenderBatchGLTest, ObjectsSharingMeshAndMaterialGoOutAsOneDraw) {
    Camera& cam = AddCamera({0, 12, -12}, {0, 0, 0});
    AddSun({60, 20, 0});
    AddGround();
    auto mesh = Mesh::Box();
    auto red = Material::Create(Color::red());
    for (int x = 0; x < 7; ++x)
        for (int z = 0; z < 7; ++z) {
            GameObject& go = scene().CreateGameObject("Box");
            go.transform().SetPosition({(x - 3) * 2.0f, 0.5f, (z - 3) * 2.0f});
            go.AddComponent<MeshRenderer>(mesh, red);
        }
    // The nearest and the furthest box, each at its own place: every instance has its own matrix.
    const auto& px = Draw(cam, {{-6, 1, -6}, {6, 1, 6}, {-1, 0, 5}});
    EXPECT_EQ(stats().instances, 50);
    EXPECT_EQ(stats().culled, 0);
    EXPECT_EQ(stats().shadowCasters, 49);  // the flat ground shadows nothing above it: not in the map
    // Nothing moved since the first frame drew the boxes into the shadow map, so it is kept: one draw for
    // the boxes, one for the ground (or, partly shadowed, its shadowed part and up to four bands round it).
    EXPECT_EQ(stats().shadowRedrawn, 0);
    EXPECT_GE(stats().drawCalls, 2);
    EXPECT_LE(stats().drawCalls, 2 + 4 * stats().partlyShadowed);
    ASSERT_EQ(px.size(), 3u);
    EXPECT_GT(px[0].r, px[0].g + 60);
    EXPECT_GT(px[1].r, px[1].g + 60);
    EXPECT_GT(px[2].g, 100);  // the ground between the boxes
}

TEST_P(RenderBatchGLTest, CasterOutsideTheViewIsNotDrawnButStillShadowsTheView) {
    Camera& cam = AddCamera({0, 6, -6}, {0, 0, 0});
    AddSun({45, 0, 0});  // down and towards +Z
    AddGround();
    // High above and behind what the camera sees; its shadow falls about 14 ahead of it.
    GameObject& box = scene().CreateGameObject("Overhead");
    box.transform().SetPosition({0, 14, -4});
    box.transform().SetLocalScale({3, 1, 3});
    box.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(Color::red()));
    GameObject& hidden = scene().CreateGameObject("Behind");
    hidden.transform().SetPosition({0, 1, -20});
    hidden.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(Color::blue())).castShadows = false;

    const auto& px = Draw(cam, {{0, 0, 10}, {5, 0, 10}});
    EXPECT_EQ(stats().instances, 1);  // the ground
    EXPECT_EQ(stats().culled, 2);
    EXPECT_EQ(stats().shadowCasters, 1);  // the overhead box
    ASSERT_EQ(px.size(), 2u);
    EXPECT_LT(px[0].sum() + 60, px[1].sum()) << "shadow " << px[0].sum() << " lit " << px[1].sum();
}

TEST_P(RenderBatchGLTest, EveryShadowTierDarkensTheShadowAndOffLeavesItLit) {
    Camera& cam = AddCamera({0, 6, -6}, {0, 0, 0});
    AddSun({80, 0, 0});
    AddGround();
    GameObject& box = scene().CreateGameObject("Box");
    box.transform().SetPosition({0, 2, 0});
    box.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(Color::red()));
    for (ShadowQuality q :
         {ShadowQuality::High, ShadowQuality::Medium, ShadowQuality::Low, ShadowQuality::Off}) {
        runner.sceneRenderer().SetShadowQuality(q);
        EXPECT_EQ(RenderQuality::current(), q);
        EXPECT_FALSE(RenderQuality::automatic());
        const auto& px = Draw(cam, {{0, 0, 0.35f}, {3, 0, 0.35f}});
        ASSERT_EQ(px.size(), 2u);
        if (q == ShadowQuality::Off) {
            EXPECT_NEAR(px[0].sum(), px[1].sum(), 30) << RenderQuality::Name(q);
            EXPECT_EQ(stats().shadowCasters, 0);
        } else {
            EXPECT_LT(px[0].sum() + 60, px[1].sum()) << RenderQuality::Name(q);
            // The ground looks the shadow up only around the box's shadow, and still shows it there.
            EXPECT_EQ(stats().partlyShadowed, 1) << RenderQuality::Name(q);
        }
    }
}

TEST_P(RenderBatchGLTest, FlatRoofShadowsWhatIsBelowItButTheGroundShadowsNothingAbove) {
    Camera& cam = AddCamera({0, 6, -8}, {0, 0, 0});
    AddSun({90, 0, 0});  // straight down
    AddGround();
    // A thin roof (a plane, like the ground) over one spot, and a box standing beside it.
    GameObject& roof = scene().CreateGameObject("Roof");
    roof.transform().SetPosition({-2, 3, 0});
    roof.AddComponent<MeshRenderer>(Mesh::Plane(2, 2), Material::Create(Color::white()));
    GameObject& box = scene().CreateGameObject("Box");
    box.transform().SetPosition({3, 0.5f, 0});
    box.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(Color::red()));
    const auto& px = Draw(cam, {{-2, 0, -0.6f}, {0.5f, 0, -0.6f}});
    ASSERT_EQ(px.size(), 2u);
    EXPECT_EQ(stats().shadowCasters, 2);  // roof and box: the ground lies below everything
    EXPECT_LT(px[0].sum() + 60, px[1].sum()) << "under the roof " << px[0].sum() << " open " << px[1].sum();
}

TEST_P(RenderBatchGLTest, ShadowMapIsKeptWhileNothingMovesAndRedrawnWhereACasterMoved) {
    Camera& cam = AddCamera({0, 8, -8}, {0, 0, 0});
    AddSun({90, 0, 0});  // straight down: each box's shadow lies under it
    AddGround();
    auto mesh = Mesh::Box();
    auto red = Material::Create(Color::red());
    GameObject& still = scene().CreateGameObject("Still");
    still.transform().SetPosition({-3, 2, 0});
    still.AddComponent<MeshRenderer>(mesh, red);
    GameObject& mover = scene().CreateGameObject("Mover");
    mover.transform().SetPosition({3, 2, 0});
    mover.AddComponent<MeshRenderer>(mesh, red);
    // Points on the ground beside each box (so the box does not hide them), under and away from each.
    const std::vector<Vector3> spots = {{-3.3f, 0, -0.3f}, {3.3f, 0, -0.3f}, {6.3f, 0, -0.3f}, {0, 0, -3}};
    auto frame = [&] {
        probe.points.clear();
        for (Vector3 w : spots) probe.points.push_back(cam.WorldToScreenPoint(w));
        runner.Frame(1.0 / 60);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return probe.read;
    };
    auto dark = [](const Pixel& p, const Pixel& lit) { return p.sum() + 60 < lit.sum(); };
    std::vector<Pixel> px = Draw(cam, spots);
    ASSERT_EQ(px.size(), spots.size());
    const Pixel lit = px[3];
    EXPECT_TRUE(dark(px[0], lit) && dark(px[1], lit))
        << px[0].sum() << " " << px[1].sum() << " " << lit.sum();
    EXPECT_FALSE(dark(px[2], lit));
    EXPECT_EQ(stats().shadowCasters, 2);
    EXPECT_EQ(stats().shadowRedrawn, 0);  // drawn in the first frame, nothing moved since

    struct Step {
        const char* what;
        std::function<void()> change;
        int redrawn;  // casters drawn into the map again
        bool stillDark, oldDark, newDark;
    };
    const Step steps[] = {
        // Only the part of the map around the mover's old and new place is drawn again.
        {"mover moved",
         [&] {
             mover.transform().SetPosition({6, 2, 0});
         },
         1, true, false, true},
        {"nothing moved", [] {}, 0, true, false, true},
        // A camera nudged a little keeps the light's box where it was.
        {"camera nudged",
         [&] {
             cam.transform().SetPosition({0.01f, 8, -8});
         },
         0, true, false, true},
        // A camera moved further takes the light's box along: the whole map again.
        {"camera moved",
         [&] {
             cam.transform().SetPosition({0, 8, -7});
         },
         2, true, false, true},
        {"mover back",
         [&] {
             mover.transform().SetPosition({3, 2, 0});
         },
         1, true, true, false},
    };
    for (const Step& s : steps) {
        s.change();
        px = frame();
        ASSERT_EQ(px.size(), spots.size());
        EXPECT_EQ(stats().shadowRedrawn, s.redrawn) << s.what;
        EXPECT_EQ(stats().shadowCasters, 2) << s.what;
        EXPECT_EQ(dark(px[0], lit), s.stillDark) << s.what << " " << px[0].sum();
        EXPECT_EQ(dark(px[1], lit), s.oldDark) << s.what << " " << px[1].sum();
        EXPECT_EQ(dark(px[2], lit), s.newDark) << s.what << " " << px[2].sum();
    }
}

// Parts of the kept map drawn again (one or several rectangles, beside casters that stay) leave
// every texel as a map drawn whole would: the frames match to the last bit.
TEST_P(RenderBatchGLTest, MapDrawnAgainInPartsShowsWhatAWholeMapShows) {
    AddCamera({0, 9, -10}, {0, 0, 1});
    AddSun({55, 30, 0}).shadowDistance = 60;  // objects small in the map, so that a move redraws a part
    AddGround();
    auto red = Material::Create(Color::red());
    for (int i = 0; i < 4; ++i) {  // still casters round about, some of them next to the movers
        GameObject& go = scene().CreateGameObject("Still");
        go.transform().SetPosition({-4.5f + 3 * i, 0.6f, 2.5f});
        go.transform().SetEulerAngles({0, 20.0f * i, 0});
        go.AddComponent<MeshRenderer>(Mesh::Box({1, 1.2f, 1}), red);
    }
    GameObject& a = scene().CreateGameObject("A");
    a.AddComponent<MeshRenderer>(Mesh::Sphere(0.7f), Material::Create(Color::green()));
    GameObject& b = scene().CreateGameObject("B");
    b.AddComponent<MeshRenderer>(Mesh::Capsule(0.4f, 1.6f), Material::Create(Color::blue()));
    probe.wholeFrame = true;
    struct Step {
        const char* what;
        Vector3 a, b, bEuler;
    };
    const Step steps[] = {
        {"both placed", {-2, 0.8f, 0}, {2, 1.4f, 0}, {0, 0, 0}},
        {"one moved a little", {-1.97f, 0.8f, 0.01f}, {2, 1.4f, 0}, {0, 0, 0}},
        {"both moved apart", {-3.3f, 1.2f, -1}, {3.1f, 1.4f, 1.3f}, {0, 0, 30}},
        {"one turned beside a still box", {-3.3f, 1.2f, -1}, {2.4f, 1.4f, 2.4f}, {80, 10, 0}},
        {"one moved far off", {-14.5f, 0.8f, 9}, {2.4f, 1.4f, 2.4f}, {80, 10, 0}},
    };
    int partial = 0;
    for (const Step& s : steps) {
        a.transform().SetPosition(s.a);
        b.transform().SetPosition(s.b);
        b.transform().SetEulerAngles(s.bEuler);
        runner.Frame(1.0 / 60);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << s.what;
        const int casters = stats().shadowCasters, redrawn = stats().shadowRedrawn;
        partial += redrawn > 0 && redrawn < casters;
        const std::vector<uint8_t> kept = probe.frame;
        // The same scene with the map drawn whole: a frame without shadows forgets it.
        runner.sceneRenderer().SetShadowQuality(ShadowQuality::Off);
        runner.Frame(1.0 / 60);
        runner.sceneRenderer().SetShadowQuality(ShadowQuality::High);
        runner.Frame(1.0 / 60);
        ASSERT_EQ(stats().shadowRedrawn, stats().shadowCasters) << s.what;
        ASSERT_EQ(kept.size(), probe.frame.size());
        size_t differing = 0;
        for (size_t i = 0; i < kept.size(); ++i) differing += kept[i] != probe.frame[i];
        EXPECT_EQ(differing, 0u) << s.what << " (" << redrawn << " of " << casters << " casters drawn again)";
    }
    EXPECT_GE(partial, 3);  // most steps drew only parts of the map
}

TEST_P(RenderBatchGLTest, CutOutPixelsOfAnOpaqueSurfaceStillShowWhatIsBehindIt) {
    Camera& cam = AddCamera({0, 6, -6}, {0, 0, 0});
    cam.backgroundColor = Color::blue();
    AddSun({60, 0, 0});
    // A plane whose texture is see-through on its left half, over a blue background; a fully opaque plane
    // beside it with the same colour goes without the discard and must look the same where both are solid.
    auto holed = std::make_shared<Texture>(4, 4, Color::white());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) holed->SetPixel(x, y, Color(1, 1, 1, 0));
    holed->filterMode = FilterMode::Point;
    holed->mipmaps = false;
    GameObject& cut = scene().CreateGameObject("Cut");
    cut.transform().SetPosition({-2.5f, 0, 0});
    cut.AddComponent<MeshRenderer>(Mesh::Plane(4, 4), Material::Create(Color::white(), holed));
    GameObject& solid = scene().CreateGameObject("Solid");
    solid.transform().SetPosition({2.5f, 0, 0});
    solid.AddComponent<MeshRenderer>(Mesh::Plane(4, 4), Material::Create(Color::white()));
    const auto& px = Draw(cam, {{-3.5f, 0, 0}, {-1.5f, 0, 0}, {3.5f, 0, 0}});
    ASSERT_EQ(px.size(), 3u);
    // The plane's -X half shows its left texels (u grows with x).
    EXPECT_GT(px[0].b, px[0].r + 100) << "the background through the hole";
    EXPECT_GT(px[1].r, 150);
    EXPECT_NEAR(px[1].sum(), px[2].sum(), 6) << "the solid half and the solid plane";
}

// A caster lying wholly below what is in view, on the side away from the light, shadows none of it and
// stays out of the shadow map.
TEST_P(RenderBatchGLTest, CasterWhollyBelowWhatIsInViewStaysOutOfTheShadowMap) {
    Camera& cam = AddCamera({0, 6, -8}, {0, 0, 0});
    AddSun({50, 30, 0});
    // A large ground box with its top at y = 0, reaching far behind the camera, that casts but takes no
    // shadows, under a floating box that takes its own.
    GameObject& ground = scene().CreateGameObject("GroundBox");
    ground.transform().SetPosition({0, -1, 0});
    ground.AddComponent<MeshRenderer>(Mesh::Box({40, 2, 40}), Material::Create(Color::white()))
        .receiveShadows = false;
    GameObject& box = scene().CreateGameObject("Box");
    box.transform().SetPosition({0, 2, 0});
    box.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(Color::red()));
    Draw(cam, {});
    EXPECT_EQ(stats().shadowCasters, 1);  // the floating box only
}

// The opaque order that lets fewer fragments through the depth test is kept, where they can be counted
// (desktop GL; ES 3.0 only tells whether any passed), and the picture stays what it was.
TEST_P(RenderBatchGLTest, OpaqueOrderByNearestPointsWhenABlockRoundABoxHasItsCentreFarOff) {
    // By centres the small box is shaded and then covered, by nearest points the block goes first.
    EXPECT_EQ(KeptOpaqueOrder({{{0, 0, 205}, {100, 100, 400}}, {{0, 0, 20}, {4, 4, 4}}}), !GetParam());
}

TEST_P(RenderBatchGLTest, OpaqueOrderByCentresWhenABlockBehindAWallReachesToBesideTheCamera) {
    // By nearest points the block goes first and is then covered, by centres the wall goes first.
    EXPECT_FALSE(KeptOpaqueOrder({{{0, 0, 10.5f}, {40, 40, 1}}, {{154, 0, 25.25f}, {292, 40, 49.5f}}}));
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderBatchGLTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "ES3" : "Desktop"; });

}  // namespace
}  // namespace qv::test
