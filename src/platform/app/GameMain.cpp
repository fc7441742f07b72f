/*
 * Runs the game from its command line to its exit status, either in a window or headless. GameMain
 * parses the options, sets up data folder, settings, preferences and random seed, loads the script
 * if one is given, and hands over to one of two loops. Both loops start the services before the
 * first scene, let the script driver act before each frame, and on a normal end notify the engine
 * before stopping the services. Status 2 stands for a bad command line, script or first scene.
 */
#include "platform/app/GameMain.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/app/AppOptions.h"
#include "platform/app/AutomationDriver.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/PlatformServices.h"
#include "platform/app/WindowRunner.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"
#include "platform/storage/DataPath.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Settings.h"

namespace qv {
namespace {
// Turns an exception from scene loading into false, which both loops answer with status 2.
bool LoadFirstScene(Engine& engine, const AppOptions& o) {
    try {
        if (o.scene.empty())
            engine.LoadSceneNow(0);
        else
            engine.LoadSceneNow(o.scene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
    return true;
}

// Whether the run's own limits (seconds, frames) are reached.
bool LimitsReached(const AppOptions& o, long long frame, bool scripted) {
    // A negative limit is switched off, and with both set the first one reached ends the run. Zero
    // frames ends it before the first frame. The margin keeps rounding in the summed time from
    // adding a frame.
    if (o.frames >= 0 && frame >= o.frames) return true;
    if (o.seconds >= 0 && Time::unscaledTime + 1e-9 >= o.seconds) return true;
    return false;
}

void PrintSummary(Engine& engine, long long frames) {
    std::printf("{\"scene\":\"%s\",\"frames\":%lld,\"seconds\":%.3f}\n", engine.activeScene().name().c_str(),
                frames, Time::unscaledTime);
    std::fflush(stdout);
}

int RunHeadless(const AppOptions& o, AutomationDriver* driver) {
    Application::isHeadless = true;
    // No window, no speakers: sound plays on the silent driver unless one was chosen.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Screen::SetResolution(o.width, o.height);
    if (o.screenshot) {
        std::fprintf(
            stderr,
            "--screenshot needs a window; run without --headless (under xvfb-run without a display)\n");
        return 3;
    }
    HeadlessRunner runner(o.frameTime);
    Engine& engine = runner.engine();
    PlatformServices::Start(o, engine);
    if (!LoadFirstScene(engine, o)) return 2;
    long long frame = 0;
    while (!Application::quitRequested()) {
        // The driver gets its turn before the frame its steps wait for. With no script and no
        // limits, the run lasts 10.0 / frameTime frames, so a frame time of 0.5 gives 20.
        if (driver) {
            if (!driver->BeforeFrame()) break;
        } else if (o.frames < 0 && o.seconds < 0 && frame >= static_cast<long long>(10.0 / o.frameTime)) {
            break;  // a plain headless run without limits plays ten seconds
        }
        // Applies to scripted runs too, so a limit can end a script before its last step.
        if (LimitsReached(o, frame, driver != nullptr)) break;
        runner.Frame();
        PlatformServices::PaceHeadlessFrame(o.frameTime);
        ++frame;
    }
    // With a script, standard output carries the driver's own report lines instead.
    if (!driver) PrintSummary(engine, frame);
    // Comes before Stop, so objects hear of the quit while the services are still running.
    engine.NotifyApplicationQuit();
    PlatformServices::Stop(engine);
    return driver ? driver->exitCode() : 0;
}

int RunWindowed(const AppOptions& o, AutomationDriver* driver) {
    WindowRunner runner;
    WindowRunner::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.glES = o.glES;
    // Captures and scripts run on the deterministic clock, as fast as the renderer allows.
    bool deterministic = o.screenshot.has_value() || driver != nullptr;
    wo.vsync = !deterministic;
    wo.measureShadowTier = !deterministic;
    std::string error;
    if (!runner.Open(wo, &error)) {
        std::fprintf(stderr, "%s\n(use --headless to run without a display)\n", error.c_str());
        return 1;
    }
    Engine& engine = runner.engine();
    PlatformServices::Start(o, engine);
    if (driver)
        driver->SetScreenshotHandler(
            [&runner](const std::string& path, std::function<void(bool, const std::string&)> done) {
                runner.RequestScreenshot(path, std::move(done));
            });
    if (!LoadFirstScene(engine, o)) return 2;
    long long frame = 0;
    int status = 0;
    // The first flag keeps the capture to a single request; the second is set by the callback and
    // ends the loop.
    bool captureRequested = false, captureDone = false;
    auto last = std::chrono::steady_clock::now();
    while (!Application::quitRequested()) {
        if (!runner.PumpEvents()) break;
        if (driver && !driver->BeforeFrame()) break;
        // Limits are ignored while a screenshot is wanted, so they cannot end the run before the
        // capture.
        if (!o.screenshot && LimitsReached(o, frame, driver != nullptr)) break;
        double dt = o.frameTime;
        if (!deterministic) {
            auto now = std::chrono::steady_clock::now();
            // Caps a long stall: after two seconds without a frame, the game moves on by 0.1
            // seconds only.
            dt = std::min(0.1, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        // The time advances inside the frame, so its length is added in advance. With the default
        // time of 0 the first frame is captured.
        if (o.screenshot && !captureRequested && Time::unscaledTime + dt + 1e-9 >= o.screenshotAt) {
            // This frame reaches the requested game time: draw it into the file.
            captureRequested = true;
            runner.RequestScreenshot(*o.screenshot, [&](bool ok, const std::string& err) {
                captureDone = true;
                if (!ok) {
                    std::fprintf(stderr, "screenshot failed: %s\n", err.c_str());
                    status = 1;
                } else {
                    std::printf("{\"screenshot\":\"%s\",\"at\":%.3f,\"size\":[%d,%d]}\n",
                                o.screenshot->c_str(), Time::unscaledTime, runner.drawableWidth(),
                                runner.drawableHeight());
                }
            });
        }
        runner.Frame(dt);
        ++frame;
        // With a script the capture does not end the run; the script does.
        if (captureDone && !driver) break;
    }
    if (!driver && !o.screenshot) PrintSummary(engine, frame);
    engine.NotifyApplicationQuit();
    PlatformServices::Stop(engine);
    // A failed capture keeps its status 1; otherwise the script's result decides.
    if (driver && status == 0) status = driver->exitCode();
    return status;
}
}  // namespace

int GameMain(const std::vector<std::string>& args) {
    std::string error;
    auto parsed = AppOptions::Parse(args, &error);
    if (!parsed) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), AppOptions::Usage().c_str());
        return 2;
    }
    AppOptions o = *parsed;
    if (o.help) {
        std::printf("%s", AppOptions::Usage().c_str());
        return 0;
    }
    // The folder must be set before the preferences are opened from it below.
    if (!o.dataDir.empty()) DataPath::SetPersistentDataPath(o.dataDir);
    // Overrides go in before the first setting is read, which is the portrait check further down.
    for (auto& [key, value] : o.settings) Settings::Override(key, value);
    // A folder that cannot be written does not stop the game: preferences stay in memory and the player
    // is told that progress is not being saved.
    if (!PlayerPrefs::Open(DataPath::persistentDataPath()))
        std::fprintf(stderr, "the preferences in %s cannot be written; playing on without saving\n",
                     DataPath::persistentDataPath().c_str());
    // Seeded before the first scene loads, so that random draws made while it starts already
    // follow the seed.
    if (o.seed) Random::InitState(*o.seed);
    // A portrait game (the setting) or --portrait opens a portrait screen.
    if ((o.portrait || Settings::GetBool("PluginManager.isPotraitGame")) && o.width > o.height)
        std::swap(o.width, o.height);

    std::unique_ptr<AutomationDriver> driver;
    if (!o.script.empty()) {
        driver = std::make_unique<AutomationDriver>(std::cout);
        // Read before a window opens, so a bad script ends the run early. The error goes to
        // standard output as JSON, like the step reports.
        if (!driver->LoadFile(o.script, &error)) {
            std::cout << nlohmann::json{{"ok", false}, {"error", error}}.dump() << std::endl;
            PlayerPrefs::Close();
            return 2;
        }
    }
    int status = o.headless ? RunHeadless(o, driver.get()) : RunWindowed(o, driver.get());
    // Closed after the loop has returned, so that preferences stay open while the quit is being
    // handled.
    PlayerPrefs::Close();
    AudioDevice::Close();
    return status;
}

}  // namespace qv
