// Which casters the shadow map holds, on both contexts: a caster lying wholly below what is in view, on
// the side away from the light, shadows none of it and stays out of the map.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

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

// Reads the brightness (r + g + b) of points of the frame just drawn (before the swap).
class BrightnessProbe : public EngineSystem {
public:
    std::vector<Vector3> points;  // screen positions
    std::vector<int> read;
    void Render() override {
        read.clear();
        for (Vector3 p : points) {
            uint8_t px[4] = {};
            glReadPixels(static_cast<int>(p.x), static_cast<int>(p.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            read.push_back(px[0] + px[1] + px[2]);
        }
    }
};

class ShadowPlanGLTest : public ::testing::TestWithParam<bool> {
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
    void AddSun(Vector3 euler) {
        GameObject& sun = scene().CreateGameObject("Sun");
        sun.transform().SetEulerAngles(euler);
        sun.AddComponent<Light>().shadowStrength = 1;
    }
    // A large ground box with its top at y = 0, reaching far behind the camera.
    MeshRenderer& AddGroundBox() {
        GameObject& go = scene().CreateGameObject("GroundBox");
        go.transform().SetPosition({0, -1, 0});
        return go.AddComponent<MeshRenderer>(Mesh::Box({40, 2, 40}), Material::Create(Color::white()));
    }
    void AddBox(Vector3 position) {
        GameObject& go = scene().CreateGameObject("Box");
        go.transform().SetPosition(position);
        go.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(Color::red()));
    }
    const std::vector<int>& Draw(const Camera& cam, const std::vector<Vector3>& world) {
        runner.Frame(1.0 / 60);  // cameras and lights register
        probe.points.clear();
        for (Vector3 w : world) probe.points.push_back(cam.WorldToScreenPoint(w));
        runner.Frame(1.0 / 60);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return probe.read;
    }
    const RenderStats& stats() { return runner.sceneRenderer().stats(); }
    WindowRunner runner;
    BrightnessProbe probe;
};

TEST_P(ShadowPlanGLTest, CasterWhollyBelowWhatIsInViewStaysOutOfTheShadowMap) {
    Camera& cam = AddCamera({0, 6, -8}, {0, 0, 0});
    AddSun({50, 30, 0});
    // A ground box that casts but takes no shadows, under a floating box that takes its own.
    AddGroundBox().receiveShadows = false;
    AddBox({0, 2, 0});
    Draw(cam, {});
    EXPECT_EQ(stats().shadowCasters, 1);  // the floating box only
}

INSTANTIATE_TEST_SUITE_P(Contexts, ShadowPlanGLTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "ES3" : "Desktop"; });

}  // namespace
}  // namespace qv::test
