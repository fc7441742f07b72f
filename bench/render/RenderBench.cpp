// Frame times drawn at 1280x720, each printed next to its baseline measured in the same run:
//   - 2,000 spinning primitives (six meshes, eight materials, shadows, a canvas on top) against the same
//     triangles merged into one mesh (one draw a pass): the cost of drawing many objects instead of one;
//   - the Demo scene with shadows (the best tier) against the Demo without shadows: the cost of shadows;
//   - the 2,000 primitives headless: the engine's own cost without drawing.
// Wall time (median of the frames) and the process's CPU time a frame (the rasteriser threads' work, which a
// busy machine does not stretch) are both printed.
// `--gl es` draws on an OpenGL ES 3.0 context. Run under `xvfb-run -a -s "-screen 0 1920x1920x24"` for
// Mesa's software renderer; LP_NUM_THREADS=2 limits its rasteriser threads (bench/render/run.sh runs both).
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/HeadlessRunner.h"
#include "platform/app/WindowRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "support/FrameTiming.h"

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

void BuildStage(Scene& scene) {
    GameObject& cam = scene.CreateGameObject("Camera");
    cam.transform().SetPosition({0, 30, -60});
    cam.transform().LookAt(Vector3{0, 0, 10});
    cam.AddComponent<Camera>();
    GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>().shadowDistance = 120;
    scene.CreateGameObject("Ground").AddComponent<MeshRenderer>(Mesh::Plane(200, 200),
                                                                Material::Create(Color(0.8f, 0.85f, 0.8f)));
    Canvas& canvas = UI::CreateCanvas(scene, "Canvas");
    for (int i = 0; i < 10; ++i)
        UI::CreateButton(canvas.gameObject(), "B" + std::to_string(i), "Button", {-540.0f + 120 * i, -300},
                         {110, 50});
    UI::CreateText(canvas.gameObject(), "Title", "2,000 primitives", 30, Color::white(),
                   TextAnchor::UpperLeft, {-400, 320}, {500, 40});
}

const std::vector<std::shared_ptr<Mesh>>& Meshes() {
    static std::vector<std::shared_ptr<Mesh>> meshes = {Mesh::Box(),
                                                        Mesh::Sphere(0.5f, 16, 12),
                                                        Mesh::Cylinder(0.4f, 1.2f, 16),
                                                        Mesh::Cone(0.5f, 1, 16),
                                                        Mesh::Capsule(0.35f, 1.2f, 16),
                                                        Mesh::Wedge()};
    return meshes;
}

Vector3 PrimitivePosition(int i) {
    int x = i % 50, z = i / 50;
    return {(x - 25) * 2.0f, 0.6f, z * 2.0f - 20};
}

void BuildPrimitives(Scene& scene) {
    BuildStage(scene);
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < 8; ++i)
        mats.push_back(Material::Create(Color(0.3f + 0.08f * i, 0.8f - 0.07f * i, 0.5f)));
    for (int i = 0; i < kPrimitives; ++i) {
        GameObject& go = scene.CreateGameObject("P" + std::to_string(i));
        go.transform().SetPosition(PrimitivePosition(i));
        go.AddComponent<MeshRenderer>(Meshes()[i % Meshes().size()], mats[i % mats.size()]);
        go.AddComponent<Spin>().speed = 10.0f + i % 7;
    }
}

// The same triangles in one mesh with one material: what the primitives would cost as a single draw.
void AddMerged(Scene& scene) {
    std::vector<Mesh::Part> parts;
    for (int i = 0; i < kPrimitives; ++i)
        parts.push_back({Meshes()[i % Meshes().size()],
                         Matrix4x4::TRS(PrimitivePosition(i), Quaternion::identity(), Vector3::one())});
    scene.CreateGameObject("Merged").AddComponent<MeshRenderer>(Mesh::Merge(parts),
                                                                Material::Create(Color(0.6f, 0.5f, 0.5f)));
}

// Both on one stage under two roots, so that the two cases can take turns frame by frame.
void BuildPrimitivesAndMerged(Scene& scene) {
    BuildStage(scene);
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < 8; ++i)
        mats.push_back(Material::Create(Color(0.3f + 0.08f * i, 0.8f - 0.07f * i, 0.5f)));
    GameObject& root = scene.CreateGameObject("Primitives");
    for (int i = 0; i < kPrimitives; ++i) {
        GameObject& go = scene.CreateGameObject("P" + std::to_string(i));
        go.transform().SetParent(&root.transform());
        go.transform().SetPosition(PrimitivePosition(i));
        go.AddComponent<MeshRenderer>(Meshes()[i % Meshes().size()], mats[i % mats.size()]);
        go.AddComponent<Spin>().speed = 10.0f + i % 7;
    }
    AddMerged(scene);
}

struct Result {
    double medianMs, meanMs, bestMs;
};

template <class FrameFn>
Result Measure(int frames, FrameFn frame) {
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        auto t0 = Clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    double total = 0;
    for (double v : ms) total += v;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return {sorted[sorted.size() / 2], total / frames, sorted.front()};
}

Result RunHeadless(int warmup, int frames) {
    Screen::SetResolution(1280, 720);
    HeadlessRunner runner;
    BuildPrimitives(runner.engine().activeScene());
    runner.Frames(warmup);
    return Measure(frames, [&] { runner.Frame(); });
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Case {
    const char* name;
    std::function<void()> select;  // makes this case the one drawn
    std::vector<double> ms;
    RenderStats stats;
    double cpuMs = 0;  // the process's CPU time over the counted frames (every rasteriser thread)
    Result result() const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        double total = 0;
        for (double v : ms) total += v;
        return {sorted[sorted.size() / 2], total / ms.size(), sorted.front()};
    }
};

// The cases take turns, a few frames each (the first after a switch not counted), so that a change in the
// machine's load (other processes share the cores) weighs on every case alike.
void RunInTurns(WindowRunner& window, std::vector<Case>& cases, int frames) {
    const int perTurn = 4;
    for (int i = 0; i < 10; ++i) {  // warm up every case: shaders, uploads, the shadow map
        cases[i % cases.size()].select();
        window.PumpEvents();
        window.Frame(1.0 / 60);
    }
    glFinish();
    for (int counted = 0; counted < frames; counted += perTurn)
        for (Case& c : cases) {
            c.select();
            for (int f = 0; f <= perTurn; ++f) {
                auto t0 = Clock::now();
                double cpu0 = ProcessCpuMs();
                window.PumpEvents();
                window.Frame(1.0 / 60);
                glFinish();  // count the GPU's (here: the software rasteriser's) work in the frame
                if (f == 0) continue;
                c.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                c.cpuMs += ProcessCpuMs() - cpu0;
            }
            c.stats = window.sceneRenderer().stats();
        }
}

void Print(const char* name, const Result& r, const RenderStats* s, double cpuMsPerFrame = -1) {
    std::printf("%-22s: median %7.2f ms, mean %7.2f ms, best %7.2f ms", name, r.medianMs, r.meanMs, r.bestMs);
    if (cpuMsPerFrame >= 0) std::printf(", CPU %7.2f ms", cpuMsPerFrame);
    if (s)
        std::printf("  (%d draws, %d in view, %d culled, %d shadow casters, %d partly shadowed)",
                    s->drawCalls, s->instances, s->culled, s->shadowCasters, s->partlyShadowed);
    std::printf("\n");
}
}  // namespace

int main(int argc, char** argv) {
    int frames = 60;
    bool es = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--gl" && i + 1 < argc)
            es = std::string(argv[++i]) == "es";
        else
            frames = std::max(1, std::atoi(argv[i]));
    }
    auto data = std::filesystem::temp_directory_path() / ("qv_render_bench_" + std::to_string(getpid()));
    DataPath::SetPersistentDataPath(data.string());
    PlayerPrefs::Open(data.string());
    SceneManager::RegisterScene("BenchPrimitives", 990, BuildPrimitivesAndMerged);

    Result headless = RunHeadless(10, frames);

    WindowRunner window;
    WindowRunner::Options o = qv::bench::BenchWindowOptions();
    o.glES = es;
    std::string error;
    if (!window.Open(o, &error)) {
        std::printf("rendered: skipped (%s)\n", error.c_str());
        PlayerPrefs::Close();
        std::filesystem::remove_all(data);
        return 0;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("context : %s on \"%s\" at %dx%d, LP_NUM_THREADS=%s, %d frames each\n",
                es ? "OpenGL ES 3.0" : "OpenGL 3.3 core", window.glRenderer().c_str(), window.drawableWidth(),
                window.drawableHeight(), threads ? threads : "(unset)", frames);
    Print("headless primitives", headless, nullptr);

    window.engine().LoadSceneNow("BenchPrimitives");
    GameObject* prims = GameObject::Find("Primitives");
    GameObject* merged = GameObject::Find("Merged");
    SceneRenderer& renderer = window.sceneRenderer();
    renderer.SetShadowQuality(ShadowQuality::High);
    std::vector<Case> many = {
        {"2,000 primitives", [&] { merged->SetActive(false), prims->SetActive(true); }, {}, {}},
        {"one merged mesh", [&] { prims->SetActive(false), merged->SetActive(true); }, {}, {}}};
    RunInTurns(window, many, frames);
    for (Case& c : many) Print(c.name, c.result(), &c.stats, c.cpuMs / c.ms.size());

    window.engine().LoadSceneNow("Demo");
    std::vector<Case> demo;
    for (ShadowQuality q :
         {ShadowQuality::High, ShadowQuality::Medium, ShadowQuality::Low, ShadowQuality::Off})
        demo.push_back({RenderQuality::Name(q), [&renderer, q] { renderer.SetShadowQuality(q); }, {}, {}});
    RunInTurns(window, demo, frames);
    for (Case& c : demo)
        Print((std::string("Demo, shadows ") + c.name).c_str(), c.result(), &c.stats, c.cpuMs / c.ms.size());

    double r1 = many[0].result().medianMs / many[1].result().medianMs;
    double r2 = demo[0].result().medianMs / demo[3].result().medianMs;
    std::printf("ratio   : primitives / merged mesh = %.2f (target <= 3)  %s\n", r1, r1 <= 3 ? "ok" : "OVER");
    std::printf("ratio   : Demo shadows high / off = %.2f (target <= 1.3)  %s\n", r2,
                r2 <= 1.3 ? "ok" : "OVER");
    for (int t = 1; t < 3; ++t)
        std::printf("ratio   : Demo shadows %s / off = %.2f\n", demo[t].name,
                    demo[t].result().medianMs / demo[3].result().medianMs);
    // CPU time counts the work whatever else the machine is doing (a shared machine stretches wall time).
    std::printf(
        "CPU     : primitives / merged mesh = %.2f, Demo high / off = %.2f, medium / off = %.2f, "
        "low / off = %.2f\n",
        (many[0].cpuMs / many[0].ms.size()) / (many[1].cpuMs / many[1].ms.size()),
        (demo[0].cpuMs / demo[0].ms.size()) / (demo[3].cpuMs / demo[3].ms.size()),
        (demo[1].cpuMs / demo[1].ms.size()) / (demo[3].cpuMs / demo[3].ms.size()),
        (demo[2].cpuMs / demo[2].ms.size()) / (demo[3].cpuMs / demo[3].ms.size()));
    PlayerPrefs::Close();
    std::filesystem::remove_all(data);
    return 0;
}
