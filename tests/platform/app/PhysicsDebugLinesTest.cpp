// The bridge from the physics layer's outlines to the renderer's debug lines, headless: lines reach the
// frame's DebugLines only while physics debug drawing is on; F3 and the "Physics.debugDraw" setting switch
// it; lines of frames that were never drawn do not pile up.
#include <gtest/gtest.h>

#include "platform/app/PhysicsDebugLines.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/DebugLines.h"
#include "platform/storage/Settings.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {

// What the renderer would draw: the frame's debug lines at render time.
class LineProbe : public EngineSystem {
public:
    std::vector<DebugLines::Line> seen;
    void Render() override { seen = DebugLines::lines(); }
};

class PhysicsDebugLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        PhysicsDebugDraw::enabled = false;
        Settings::ClearOverrides();
        Input::Reset();
        DebugLines::Clear();
        Scene& s = app.engine().activeScene();
        s.CreateGameObject("Ground").AddComponent<BoxCollider>().size = {10, 1, 10};
        GameObject& zone = s.CreateGameObject("Zone");
        zone.transform().SetPosition({0, 3, 0});
        zone.AddComponent<SphereCollider>().isTrigger = true;
        app.Frame();  // the colliders join the world
    }
    void TearDown() override {
        app.engine().RemoveSystem(&bridge);
        app.engine().RemoveSystem(&probe);
        PhysicsDebugDraw::enabled = false;
        Settings::ClearOverrides();
        Input::Reset();
        DebugLines::Clear();
    }
    void Start() {
        app.engine().AddSystem(&bridge);
        app.engine().AddSystem(&probe);
    }
    void PressF3() {
        Input::InjectKey(KeyCode::F3, true);
        app.Frame();
        Input::InjectKey(KeyCode::F3, false);
    }
    static bool HasColor(const std::vector<DebugLines::Line>& lines, Color c) {
        for (auto& l : lines)
            if (l.color == c) return true;
        return false;
    }
    TestApp app;
    PhysicsDebugLines bridge;
    LineProbe probe;
};

TEST_F(PhysicsDebugLinesTest, CopiesTheOutlinesOnlyWhileEnabled) {
    Start();
    app.Frames(2);
    EXPECT_TRUE(probe.seen.empty());
    EXPECT_EQ(bridge.linesLastFrame(), 0u);

    PhysicsDebugDraw::enabled = true;
    app.Frame();
    ASSERT_FALSE(probe.seen.empty());
    EXPECT_EQ(probe.seen.size(), bridge.linesLastFrame());
    EXPECT_TRUE(HasColor(probe.seen, Color(0.6f, 0.6f, 0.6f))) << "the static ground, grey";
    EXPECT_TRUE(HasColor(probe.seen, Color(0.1f, 0.9f, 0.2f))) << "the trigger, green";
    // The outlines match the physics layer's own, segment for segment.
    auto expected = PhysicsDebugDraw::Lines();
    ASSERT_EQ(probe.seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(probe.seen[i].from, expected[i].from);
        EXPECT_EQ(probe.seen[i].to, expected[i].to);
    }

    // Headless nobody draws and clears them: each frame still holds only its own lines.
    size_t perFrame = probe.seen.size();
    app.Frames(3);
    EXPECT_EQ(probe.seen.size(), perFrame);

    PhysicsDebugDraw::enabled = false;
    app.Frame();
    EXPECT_TRUE(probe.seen.empty());
}

TEST_F(PhysicsDebugLinesTest, LinesFromGameCodeStayBesideTheOutlines) {
    Start();
    PhysicsDebugDraw::enabled = true;
    app.Frame();
    size_t outlines = probe.seen.size();
    ASSERT_GT(outlines, 0u);
    // Added in Update (before the bridge runs): both kinds reach the renderer.
    struct Adder : Component {
        void Update() override { DebugLines::Add({0, 0, 0}, {0, 5, 0}, Color::blue()); }
    };
    app.engine().activeScene().CreateGameObject("Adder").AddComponent<Adder>();
    app.Frame();
    EXPECT_EQ(probe.seen.size(), outlines + 1);
    EXPECT_TRUE(HasColor(probe.seen, Color::blue()));
}

TEST_F(PhysicsDebugLinesTest, F3TogglesDrawing) {
    Start();
    PressF3();
    EXPECT_TRUE(PhysicsDebugDraw::enabled);
    EXPECT_FALSE(probe.seen.empty());
    app.Frame();  // one press, one switch
    EXPECT_TRUE(PhysicsDebugDraw::enabled);
    PressF3();
    EXPECT_FALSE(PhysicsDebugDraw::enabled);
    EXPECT_TRUE(probe.seen.empty());
}

TEST_F(PhysicsDebugLinesTest, SettingTurnsDrawingOnAtTheFirstFrameAndF3StillTurnsItOff) {
    // Set after the bridge exists, as the command line's overrides are applied after the window opens.
    Start();
    Settings::Override("Physics.debugDraw", "true");
    app.Frame();
    EXPECT_TRUE(PhysicsDebugDraw::enabled);
    EXPECT_FALSE(probe.seen.empty());
    PressF3();
    EXPECT_FALSE(PhysicsDebugDraw::enabled);
    app.Frame();  // the setting does not switch it back on
    EXPECT_FALSE(PhysicsDebugDraw::enabled);
    EXPECT_TRUE(probe.seen.empty());
}

TEST_F(PhysicsDebugLinesTest, SettingOffLeavesDrawingOff) {
    Settings::Override("Physics.debugDraw", "false");
    Start();
    app.Frames(2);
    EXPECT_FALSE(PhysicsDebugDraw::enabled);
    EXPECT_TRUE(probe.seen.empty());
}

}  // namespace
}  // namespace qv::test
