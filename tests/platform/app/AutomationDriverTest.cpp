// The automation driver against a small scene, headless: taps reach buttons through the input queue,
// assertions report and count failures, preferences and dumps work.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/app/AutomationDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "support/TestApp.h"

namespace qv::test {
namespace {
using json = nlohmann::json;

// These tests run JSON-lines scripts through the automation driver against a small registered
// scene, headless. The builder makes a canvas with a counter label, a button that raises it and a
// panel that starts inactive. Each test gets a freshly loaded scene from the fixture, whose Run
// alternates the driver's step with an engine frame until the script ends, then parses what the
// driver wrote into one JSON object per line. Tests index those objects by step order, with the
// summary object last.
void BuildCounterScene(Scene& scene) {
    Canvas& c = UI::CreateCanvas(scene, "Canvas");
    Text& label = UI::CreateText(c.gameObject(), "Label", "0");
    Button& b = UI::CreateButton(c.gameObject(), "Add", "Add", {0, -100});
    // The click handler runs long after this function has returned, so it captures a Ref by value
    // and checks it before use, not a reference to the local variable.
    Ref<Text> ref(&label);
    b.onClick += [ref] {
        if (ref) ref->text = std::to_string(std::stoi(ref->text) + 1);
    };
    GameObject& panel = UI::CreateRect(c.gameObject(), "Panel").gameObject();
    panel.SetActive(false);
}
// The name must match the one SetUp loads.
SceneRegistration counterScene("DriverCounter", 900, BuildCounterScene);

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::SetResolution(1280, 720);
        app.engine().LoadSceneNow("DriverCounter");
    }
    // Runs a script to its end; returns the JSON lines.
    std::vector<json> Run(const std::string& script) {
        // The stream belongs to the fixture and is not emptied here, so a second Run in the same
        // test would also return the first one's lines.
        AutomationDriver driver(out);
        std::string error;
        EXPECT_TRUE(driver.LoadText(script, &error)) << error;
        // BeforeFrame comes first so that the frame after it can process what the step queued. The
        // guard ends a script that never finishes, so the test fails instead of hanging.
        for (int guard = 0; guard < 100000 && driver.BeforeFrame(); ++guard) app.Frame();
        exitCode = driver.exitCode();
        std::vector<json> lines;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
        return lines;
    }
    TestApp app;
    std::ostringstream out;
    // Starts at a value no test expects, so a test cannot pass on an exit code that was never set.
    int exitCode = -1;
};

TEST_F(DriverTest, TapChangesTextAndTheAssertionPasses) {
    auto lines = Run(R"({"tap":"Canvas/Add"}
{"tap":"Canvas/Add"}
# comments and blank lines are skipped

{"assertText":"Canvas/Label","equals":"2"}
{"assertActive":"Canvas/Panel","value":false}
)");
    // Four steps and the summary; the comment and the blank line produce no output.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["op"], "tap");
    EXPECT_EQ(lines[0]["hit"], "Canvas/Add");  // the label is no raycast target
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(lines[i]["ok"].get<bool>()) << lines[i].dump();
    EXPECT_EQ(lines[4], (json{{"done", true}, {"passed", 4}, {"failed", 0}}));
    EXPECT_EQ(exitCode, 0);
}

TEST_F(DriverTest, FailedAssertionsAreReportedAndGiveANonZeroExit) {
    auto lines = Run(R"({"assertText":"Canvas/Label","equals":"5"}
{"assertActive":"Canvas/Panel"}
{"tap":"Canvas/Missing"}
{"tap":"Canvas/Panel"}
{"assertText":"Canvas/Label","equals":"0"}
)");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_FALSE(lines[0]["ok"].get<bool>());
    EXPECT_EQ(lines[0]["actual"], "0");
    EXPECT_EQ(lines[0]["error"], "text differs");
    EXPECT_FALSE(lines[1]["ok"].get<bool>());
    // The path names no object in the scene, which fails the step just as a wrong value does.
    EXPECT_FALSE(lines[2]["ok"].get<bool>());
    EXPECT_FALSE(lines[3]["ok"].get<bool>());  // inactive objects cannot be tapped
    EXPECT_TRUE(lines[4]["ok"].get<bool>());   // the script goes on after a failure
    // Only the last of the five steps passes. The second one fails because assertActive without a
    // value expects an active object.
    EXPECT_EQ(lines[5]["failed"], 4);
    EXPECT_EQ(exitCode, 1);
}

TEST_F(DriverTest, WaitsKeysPreferencesAndDump) {
    double start = Time::unscaledTime;
    auto lines = Run(R"({"wait":1.5}
{"waitFrames":3}
{"key":"Escape"}
{"set":"Coins","int":42}
{"set":"Name","string":"Max"}
{"get":"Coins","equals":42}
{"get":"Name","equals":"Rose"}
{"delete":"Coins"}
{"get":"Coins"}
{"screenshot":"never.png"}
{"dump":true}
)");
    // 1.5 s plus three frames of 1/60 s is 1.55 s; the small tolerance absorbs rounding in the
    // summed frame times.
    EXPECT_GE(Time::unscaledTime - start, 1.5 + 3 / 60.0 - 1e-6);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_TRUE(lines[5]["ok"].get<bool>());
    // The stored name is "Max", so comparing with "Rose" fails and the line reports the actual
    // value. This mismatch is enough to make the exit code 1 below.
    EXPECT_FALSE(lines[6]["ok"].get<bool>());
    EXPECT_EQ(lines[6]["string"], "Max");
    EXPECT_FALSE(lines[8]["exists"].get<bool>());
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    EXPECT_TRUE(lines[9]["ok"].get<bool>());
    EXPECT_TRUE(lines[9].contains("skipped"));
    const json& dump = lines[10]["dump"];
    EXPECT_EQ(dump["scene"], "DriverCounter");
    const json& canvas = dump["objects"][0];
    EXPECT_EQ(canvas["path"], "Canvas");
    // Without this flag the loop would pass even if the dump held no button at all.
    bool sawButton = false;
    for (auto& child : canvas["children"])
        if (child["path"] == "Canvas/Add") {
            sawButton = true;
            EXPECT_TRUE(child["interactable"].get<bool>());
            EXPECT_EQ(child["children"][0]["text"], "Add");
        } else if (child["path"] == "Canvas/Panel") {
            EXPECT_FALSE(child["active"].get<bool>());
        }
    EXPECT_TRUE(sawButton);
    EXPECT_EQ(exitCode, 1);
}

TEST_F(DriverTest, MalformedScriptsAreRejectedWithTheirLine) {
    AutomationDriver driver(out);
    std::string error;
    // One bad line rejects the whole script, although the first line is well formed.
    EXPECT_FALSE(driver.LoadText("{\"tap\":\"A\"}\nnot json\n", &error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
    AutomationDriver other(out);
    EXPECT_FALSE(other.LoadText("{\"fly\":1}\n", &error));
    EXPECT_NE(error.find("unknown step"), std::string::npos);
}

TEST_F(DriverTest, WaitForTimesOut) {
    // Nothing in the scene activates the panel, so the wait can only end by its timeout.
    auto lines = Run(R"({"waitFor":"Canvas/Panel","timeout":0.5}
)");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["error"], "timed out");
    EXPECT_EQ(exitCode, 1);
}

}  // namespace
}  // namespace qv::test
