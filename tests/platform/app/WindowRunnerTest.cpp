// Window events reach the engine: focus, minimise (pause), keys, the mouse (with the y axis flipped to the
// engine's bottom-left origin) and resizing.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/WindowRunner.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace qv::test {
namespace {

// These tests push made-up SDL events into the queue and check what the engine makes of them. The
// fixture opens a hidden 400 by 300 window and places a component in its scene that records focus
// and pause callbacks in the order they arrive. Pumping the runner turns queued events into engine
// notifications and input, and the key and mouse checks follow one further frame.
class FocusProbe : public Component {
public:
    std::vector<std::string> seen;
    void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
};

class WindowRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        WindowRunner::Options o;
        o.width = 400;
        o.height = 300;
        o.hidden = true;
        o.vsync = false;
        std::string error;
        // Without a window the test body is skipped, so the probe pointer is not used while null.
        if (!runner.Open(o, &error)) GTEST_SKIP() << error;
        probe = &runner.engine().activeScene().CreateGameObject("Probe").AddComponent<FocusProbe>();
        // Opening the window may queue events of its own; they are handled and forgotten here so
        // that the recorded list holds only what a test pushes.
        runner.PumpEvents();
        probe->seen.clear();
    }
    // This runs even after a skipped SetUp, so it touches only static state, which would otherwise
    // leak into later tests.
    void TearDown() override {
        Input::Reset();
        Screen::SetResolution(1280, 720);
        Application::isFocused = true;
    }
    void Push(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        e.window.windowID = 0;
        // SDL copies the event into its queue, so a local variable is enough.
        SDL_PushEvent(&e);
    }
    WindowRunner runner;
    FocusProbe* probe = nullptr;
};

TEST_F(WindowRunnerTest, FocusAndMinimiseBecomeEngineNotifications) {
    EXPECT_EQ(Screen::width, runner.drawableWidth());
    Push(SDL_WINDOWEVENT_FOCUS_LOST);
    Push(SDL_WINDOWEVENT_MINIMIZED);
    Push(SDL_WINDOWEVENT_RESTORED);
    Push(SDL_WINDOWEVENT_FOCUS_GAINED);
    runner.PumpEvents();
    // Comparing the whole list checks the order and also that no notification comes twice.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(Application::isFocused);
    EXPECT_FALSE(runner.engine().applicationPaused());
}

TEST_F(WindowRunnerTest, KeysAndMouseReachTheInput) {
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_AC_BACK;  // the Android back key
    SDL_PushEvent(&k);
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 10;
    m.button.y = 20;
    SDL_PushEvent(&m);
    runner.PumpEvents();
    runner.Frame(1.0 / 60);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    float sy = static_cast<float>(runner.drawableHeight()) / 300.0f;
    // The event counts 20 down from the top of a 300-high window. With a 300-pixel drawable the
    // scale is 1 and y is 280; with 600 pixels it is 2 and y is 560.
    EXPECT_NEAR(Input::mousePosition().y, runner.drawableHeight() - 20 * sy, 0.01f);
}

}  // namespace
}  // namespace qv::test
