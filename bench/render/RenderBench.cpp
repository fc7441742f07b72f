// Frame time of a scene of 2,000 primitives (shadows, a canvas on top) drawn at 1280x720, printed next to
// the same scene run headless in the same process (the engine's own cost without drawing).
// Run under `xvfb-run -a -s "-screen 0 1920x1920x24"` for Mesa's software renderer.
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/HeadlessRunner.h"
#include "platform/app/WindowRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace {
using namespace qv;
using Clock = std::chrono::steady_clock;

constexpr int kPrimitives = 2000;

// Spins every object a little each frame, so transforms change as in a game.
class Spin : public Component {
public:
    float speed = 30;
    void Update() override { transform().Rotate({0, speed * Time::deltaTime, 0}); }
};

void BuildScene(Scene& scene) {
    GameObject& cam = scene.CreateGameObject("Camera");
    cam.transform().SetPosition({0, 30, -60});
    cam.transform().LookAt(Vector3{0, 0, 10});
    cam.AddComponent<Camera>();
    GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>().shadowDistance = 120;
    scene.CreateGameObject("Ground").AddComponent<MeshRenderer>(Mesh::Plane(200, 200),
                                                                Material::Create(Color(0.8f, 0.85f, 0.8f)));
    std::vector<std::shared_ptr<Mesh>> meshes = {Mesh::Box(),
                                                 Mesh::Sphere(0.5f, 16, 12),
                                                 Mesh::Cylinder(0.4f, 1.2f, 16),
                                                 Mesh::Cone(0.5f, 1, 16),
                                                 Mesh::Capsule(0.35f, 1.2f, 16),
                                                 Mesh::Wedge()};
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < 8; ++i)
        mats.push_back(Material::Create(Color(0.3f + 0.08f * i, 0.8f - 0.07f * i, 0.5f)));
    for (int i = 0; i < kPrimitives; ++i) {
        GameObject& go = scene.CreateGameObject("P" + std::to_string(i));
        int x = i % 50, z = i / 50;
        go.transform().SetPosition({(x - 25) * 2.0f, 0.6f, z * 2.0f - 20});
        go.AddComponent<MeshRenderer>(meshes[i % meshes.size()], mats[i % mats.size()]);
        go.AddComponent<Spin>().speed = 10.0f + i % 7;
    }
    Canvas& canvas = UI::CreateCanvas(scene, "Canvas");
    for (int i = 0; i < 10; ++i)
        UI::CreateButton(canvas.gameObject(), "B" + std::to_string(i), "Button", {-540.0f + 120 * i, -300},
                         {110, 50});
    UI::CreateText(canvas.gameObject(), "Title", "2,000 primitives", 30, Color::white(),
                   TextAnchor::UpperLeft, {-400, 320}, {500, 40});
}

struct Result {
    double meanMs, minMs;
};

template <class FrameFn>
Result Measure(int frames, FrameFn frame) {
    double total = 0, best = 1e9;
    for (int i = 0; i < frames; ++i) {
        auto t0 = Clock::now();
        frame();
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        total += ms;
        best = std::min(best, ms);
    }
    return {total / frames, best};
}

Result RunHeadless(int warmup, int frames) {
    Screen::SetResolution(1280, 720);
    HeadlessRunner runner;
    BuildScene(runner.engine().activeScene());
    runner.Frames(warmup);
    return Measure(frames, [&] { runner.Frame(); });
}
}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    int warmup = 5;
    Result headless = RunHeadless(warmup, frames);
    std::printf("headless  : %d primitives, %d frames: mean %.2f ms, best %.2f ms\n", kPrimitives, frames,
                headless.meanMs, headless.minMs);

    WindowRunner window;
    WindowRunner::Options o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    o.vsync = false;
    o.resizable = false;
    std::string error;
    if (!window.Open(o, &error)) {
        std::printf("rendered  : skipped (%s)\n", error.c_str());
        return 0;
    }
    BuildScene(window.engine().activeScene());
    for (int i = 0; i < warmup; ++i) window.Frame(1.0 / 60);
    glFinish();
    Result drawn = Measure(frames, [&] {
        window.PumpEvents();
        window.Frame(1.0 / 60);
        glFinish();  // count the GPU's (here: the software rasteriser's) work in the frame
    });
    std::printf("rendered  : %d primitives at %dx%d on \"%s\", %d frames: mean %.2f ms, best %.2f ms\n",
                kPrimitives, window.drawableWidth(), window.drawableHeight(), window.glRenderer().c_str(),
                frames, drawn.meanMs, drawn.minMs);
    std::printf("ratio     : rendered / headless = %.1f (drawing costs %.2f ms a frame)\n",
                drawn.meanMs / headless.meanMs, drawn.meanMs - headless.meanMs);
    return 0;
}
