// Rendering with a real GL context (Xvfb and Mesa in CI): shaders build as GLSL 3.30 and GLSL ES 3.00, a
// shadow darkens the ground beneath a box, materials colour what is drawn, canvases draw over the scene.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "platform/app/WindowRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Shaders.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace qv::test {
namespace {

// Channels run from 0 to 255, so sum() runs from 0 to 765 and stands for brightness. The margins
// in the tests below are on that scale: a sum differing by 60 is 20 per channel on average.
struct Pixel {
    int r, g, b;
    int sum() const { return r + g + b; }
};

// Coordinates are window pixels counted from the bottom-left corner, as GL does. The buffer starts
// at zero, so a read that GL rejects comes back as black. Alpha is dropped.
Pixel ReadPixel(int x, int y) {
    uint8_t p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// Reads pixels of the frame just drawn (before the swap) from a render hook after the UI.
class Probe : public EngineSystem {
public:
    // Stays as set from frame to frame; read[i] belongs to points[i].
    std::vector<std::pair<int, int>> points;
    std::vector<Pixel> read;
    void Render() override {
        // Each frame replaces the results of the one before, so read keeps the size of points
        // however many frames are drawn.
        read.clear();
        for (auto [x, y] : points) read.push_back(ReadPixel(x, y));
    }
};

class RenderGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowRunner::Options o;
        o.width = 320;
        o.height = 240;
        o.hidden = true;
        o.vsync = false;
        o.resizable = false;
        std::string error;
        // A skip here keeps the test body from running, but TearDown still runs.
        if (!runner.Open(o, &error)) GTEST_SKIP() << "no display: " << error;
        RenderSettings::Reset();
        Input::Reset();
    }
    // The resolution is static and outlives the fixture, so it is put back for whatever test runs
    // next in this process.
    void TearDown() override { Screen::SetResolution(1280, 720); }
    Scene& scene() { return runner.engine().activeScene(); }
    WindowRunner runner;
};

TEST_F(RenderGLTest, ShadersBuildForDesktopAndES) {
    struct Pair {
        const char *vs, *fs;
    } pairs[] = {{Shaders::kLitVertex, Shaders::kLitFragment},
                 {Shaders::kDepthVertex, Shaders::kDepthFragment},
                 {Shaders::kQuadVertex, Shaders::kQuadFragment},
                 {Shaders::kSkyVertex, Shaders::kSkyFragment}};
    // The same sources go through both dialects, here and in the ES loop below, so a shader edit
    // has to compile as either.
    for (auto& p : pairs) {
        ShaderProgram prog;
        std::string error;
        EXPECT_TRUE(prog.Build(p.vs, p.fs, GLSLDialect::Desktop330, &error)) << error;
    }
    // A GLES 3 context of its own, when the driver offers one (Mesa does).
    SDL_GLContext desktop = SDL_GL_GetCurrentContext();
    // Creating a context makes it current, so the window and the desktop context are kept to
    // switch back to.
    SDL_Window* win = SDL_GL_GetCurrentWindow();
    // SDL reads these attributes when a context is created, so they have to be set before the call
    // below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GLContext es = SDL_GL_CreateContext(win);
    if (!es) {
        SDL_GL_MakeCurrent(win, desktop);
        GTEST_SKIP() << "no GLES 3 context: " << SDL_GetError();
    }
    for (auto& p : pairs) {
        // The program lives inside the loop body, so it is gone before the ES context it was built
        // in is deleted.
        ShaderProgram prog;
        std::string error;
        EXPECT_TRUE(prog.Build(p.vs, p.fs, GLSLDialect::ES300, &error)) << error;
    }
    // The desktop context is current again before the ES one is deleted, and stays so for the
    // fixture's teardown.
    SDL_GL_MakeCurrent(win, desktop);
    SDL_GL_DeleteContext(es);
    SDL_GL_MakeCurrent(win, desktop);
}

TEST_F(RenderGLTest, BoxCastsAShadowOnTheGroundAndShowsItsMaterial) {
    GameObject& camGo = scene().CreateGameObject("Camera");
    camGo.transform().SetPosition({0, 6, -6});
    camGo.transform().LookAt(Vector3{0, 0, 0});
    Camera& cam = camGo.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    GameObject& sun = scene().CreateGameObject("Sun");
    sun.transform().SetEulerAngles({80, 0, 0});
    Light& light = sun.AddComponent<Light>();
    light.shadowStrength = 1;
    auto groundMat = Material::Create(Color::white());
    scene().CreateGameObject("Ground").AddComponent<MeshRenderer>(Mesh::Plane(20, 20), groundMat);
    GameObject& box = scene().CreateGameObject("Box");
    box.transform().SetPosition({0, 2, 0});
    auto boxMat = Material::Create(Color::red());
    box.AddComponent<MeshRenderer>(Mesh::Box(), boxMat);
    Probe probe;
    runner.engine().AddSystem(&probe);
    runner.Frame(1.0 / 60);  // cameras and lights register

    // The sun is 10 degrees off vertical, so the shadow of the box's centre, 2 up, lands 2 *
    // tan(10°), about 0.35, along +Z. The camera's ray to that spot passes the height of the box
    // about 1.8 in front of its centre, so the box does not hide it.
    Vector3 shadowSpot = cam.WorldToScreenPoint({0, 0, 0.35f});
    // Same depth but 3 to the side, so only the shadow should set the two ground points apart.
    Vector3 litSpot = cam.WorldToScreenPoint({3, 0, 0.35f});
    Vector3 boxSpot = cam.WorldToScreenPoint({0, 2, 0});
    // Set after the first frame, once the camera can project; the next frame reads them.
    probe.points = {{int(shadowSpot.x), int(shadowSpot.y)},
                    {int(litSpot.x), int(litSpot.y)},
                    {int(boxSpot.x), int(boxSpot.y)}};
    runner.Frame(1.0 / 60);
    ASSERT_EQ(probe.read.size(), 3u);
    Pixel shadowed = probe.read[0], lit = probe.read[1], boxPx = probe.read[2];
    EXPECT_LT(shadowed.sum() + 60, lit.sum()) << "shadow " << shadowed.sum() << " lit " << lit.sum();
    EXPECT_GT(boxPx.r, boxPx.g + 60);  // red box

    // Without shadows the same spot is as bright as the lit ground; the shared material recolours the box.
    light.shadows = LightShadows::None;
    boxMat->color = Color::blue();
    // The camera and the objects have not moved, so the same three points still hold.
    runner.Frame(1.0 / 60);
    EXPECT_NEAR(probe.read[0].sum(), probe.read[1].sum(), 30);
    EXPECT_GT(probe.read[2].b, probe.read[2].r + 60);
    runner.engine().RemoveSystem(&probe);
}

TEST_F(RenderGLTest, CanvasDrawsOverTheSceneWhereItsImagesAre) {
    GameObject& camGo = scene().CreateGameObject("Camera");
    Camera& cam = camGo.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = Color::black();
    // The canvas is as large as the window asked for in SetUp, 320 by 240, so the image's units
    // are meant to match pixels.
    Canvas& canvas = UI::CreateCanvas(scene(), "Canvas", 0, {320, 240});
    Image& img = UI::CreateImage(canvas.gameObject(), "Green", Color::green(), {0, 0}, {100, 100});
    RectTransform& rt = img.rectTransform();
    // Anchors and pivot in the corner make the image cover 0 to 100 on both axes: (50, 50) is its
    // middle and (200, 200) lies well outside.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    Probe probe;
    probe.points = {{50, 50}, {200, 200}};
    runner.engine().AddSystem(&probe);
    runner.Frame(1.0 / 60);
    runner.Frame(1.0 / 60);
    ASSERT_EQ(probe.read.size(), 2u);
    EXPECT_GT(probe.read[0].g, 200);     // inside the image (bottom-left corner of the screen)
    EXPECT_LT(probe.read[1].sum(), 30);  // background
    runner.engine().RemoveSystem(&probe);
}

}  // namespace
}  // namespace qv::test
