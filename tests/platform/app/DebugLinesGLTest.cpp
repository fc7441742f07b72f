// Debug lines in a real GL frame (Xvfb and Mesa in CI): the line shader builds as GLSL 3.30 and GLSL ES
// 3.00, a bright line over an empty background shows in
// the frame and is gone the next frame unless added again, opaque surfaces in front hide it, and the
// physics colliders' outlines appear only while physics debug drawing is on (F3 in the window).
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/WindowRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLineRenderer.h"
#include "platform/render/DebugLines.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/storage/Settings.h"

namespace qv::test {
namespace {

constexpr int kWidth = 320, kHeight = 240;

struct Pixel {
    int r, g, b;
};

// Reads the whole frame just drawn (before the swap), from a render hook after the scene.
class FrameProbe : public EngineSystem {
public:
    std::vector<uint8_t> rgba;
    void Render() override {
        rgba.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    Pixel At(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // The greenest pixel within `r` pixels of (x, y): a one-pixel line may land a pixel off its projection.
    Pixel GreenestNear(Vector3 screen, int r = 2) const {
        Pixel best{0, 0, 0};
        bool any = false;
        for (int y = int(screen.y) - r; y <= int(screen.y) + r; ++y)
            for (int x = int(screen.x) - r; x <= int(screen.x) + r; ++x) {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                Pixel p = At(x, y);
                if (!any || p.g - p.r > best.g - best.r) best = p;
                any = true;
            }
        return best;
    }
    // Pixels that differ from the black background.
    int LitPixels() const {
        int n = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            if (rgba[i] + rgba[i + 1] + rgba[i + 2] > 30) ++n;
        return n;
    }
};

// Adds one line every Update while `on`, as game code would.
class LineAdder : public Component {
public:
    bool on = true;
    void Update() override {
        if (on) DebugLines::Add({-2.5f, 0, 0}, {2.5f, 0, 0}, Color::green());
    }
};

class DebugLinesGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowRunner::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.vsync = false;
        o.resizable = false;
        std::string error;
        if (!runner.Open(o, &error)) GTEST_SKIP() << "no display: " << error;
        RenderSettings::Reset();
        Input::Reset();
        Settings::ClearOverrides();
        PhysicsDebugDraw::enabled = false;
        DebugLines::Clear();
        GameObject& camGo = scene().CreateGameObject("Camera");
        camGo.transform().SetPosition({0, 0, -6});
        camGo.transform().LookAt(Vector3{0, 0, 0});
        cam = &camGo.AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::black();
        runner.Frame(1.0 / 60);  // the camera registers
        runner.engine().AddSystem(&probe);
    }
    void TearDown() override {
        runner.engine().RemoveSystem(&probe);
        PhysicsDebugDraw::enabled = false;
        Input::Reset();
        DebugLines::Clear();
        Screen::SetResolution(1280, 720);
    }
    Scene& scene() { return runner.engine().activeScene(); }
    WindowRunner runner;
    Camera* cam = nullptr;
    FrameProbe probe;
};

TEST_F(DebugLinesGLTest, ShadersBuildForDesktopAndES) {
    {
        DebugLineRenderer lines;
        std::string error;
        EXPECT_TRUE(lines.Initialize(GLSLDialect::Desktop330, &error)) << error;
    }
    SDL_GLContext desktop = SDL_GL_GetCurrentContext();
    SDL_Window* win = SDL_GL_GetCurrentWindow();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GLContext es = SDL_GL_CreateContext(win);
    if (!es) {
        SDL_GL_MakeCurrent(win, desktop);
        GTEST_SKIP() << "no GLES 3 context: " << SDL_GetError();
    }
    {
        DebugLineRenderer lines;
        std::string error;
        EXPECT_TRUE(lines.Initialize(GLSLDialect::ES300, &error)) << error;
    }
    SDL_GL_MakeCurrent(win, desktop);
    SDL_GL_DeleteContext(es);
    SDL_GL_MakeCurrent(win, desktop);
}

TEST_F(DebugLinesGLTest, LineShowsForOneFrameAndOpaqueSurfacesHideIt) {
    // A red wall in front of the right half of the line.
    GameObject& wall = scene().CreateGameObject("Wall");
    wall.transform().SetPosition({1.5f, 0, -1});
    auto wallMat = Material::Create(Color::red());
    wallMat->unlit = true;
    wall.AddComponent<MeshRenderer>(Mesh::Box(), wallMat);
    auto& adder = scene().CreateGameObject("Lines").AddComponent<LineAdder>();

    runner.Frame(1.0 / 60);
    ASSERT_FALSE(probe.rgba.empty());
    Pixel open = probe.GreenestNear(cam->WorldToScreenPoint({-1.5f, 0, 0}));
    EXPECT_GT(open.g, 200) << "the line over the empty background";
    EXPECT_LT(open.r, 60);
    Pixel hidden = probe.GreenestNear(cam->WorldToScreenPoint({1.5f, 0, 0}));
    EXPECT_GT(hidden.r, 200) << "the wall in front";
    EXPECT_LT(hidden.g, 60) << "the line behind the wall is hidden";
    EXPECT_TRUE(DebugLines::lines().empty()) << "drawn lines are cleared";

    adder.on = false;
    runner.Frame(1.0 / 60);  // not added again
    EXPECT_LT(probe.GreenestNear(cam->WorldToScreenPoint({-1.5f, 0, 0})).g, 30);
}

TEST_F(DebugLinesGLTest, ColliderOutlinesShowOnlyWhileEnabled) {
    // A trigger box with no mesh: nothing but its outline (green) can show.
    GameObject& zone = scene().CreateGameObject("Zone");
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = {2, 2, 2};
    box.isTrigger = true;
    runner.Frame(1.0 / 60);
    runner.Frame(1.0 / 60);
    EXPECT_EQ(probe.LitPixels(), 0) << "nothing drawn while disabled";

    Input::InjectKey(KeyCode::F3, true);
    runner.Frame(1.0 / 60);
    Input::InjectKey(KeyCode::F3, false);
    ASSERT_TRUE(PhysicsDebugDraw::enabled);
    // The top edge of the face towards the camera.
    Pixel edge = probe.GreenestNear(cam->WorldToScreenPoint({0, 1, -1}));
    EXPECT_GT(edge.g, 150);
    EXPECT_GT(edge.g, edge.r + 80);
    EXPECT_GT(probe.LitPixels(), 100);

    Input::InjectKey(KeyCode::F3, true);
    runner.Frame(1.0 / 60);
    Input::InjectKey(KeyCode::F3, false);
    EXPECT_FALSE(PhysicsDebugDraw::enabled);
    EXPECT_EQ(probe.LitPixels(), 0);
}

}  // namespace
}  // namespace qv::test
