#pragma once
// Plays a script of steps against the running game, one JSON object a line (see docs/automation.md):
// taps, presses and releases of user-interface objects by path, keys, waits in game seconds or frames,
// preferences, assertions, screenshots and dumps of the scene tree. Every step reports one JSON line on the
// output; a failed step reports why, the script goes on, and exitCode() is non-zero at the end.
//
// The driver runs between frames: the main loop calls BeforeFrame() before each frame until it returns
// false. It works headless; screenshots then need a window and are reported as skipped.
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace qv {

class GameObject;

class AutomationDriver {
public:
    using ScreenshotFn =
        std::function<void(const std::string& path, std::function<void(bool, const std::string&)> done)>;

    explicit AutomationDriver(std::ostream& out);
    // False (with the line and reason in `error`) when a line is not a JSON object.
    bool LoadFile(const std::string& path, std::string* error);
    bool LoadText(const std::string& text, std::string* error);
    // Without a handler (headless) screenshot steps are skipped.
    void SetScreenshotHandler(ScreenshotFn fn) { screenshot_ = std::move(fn); }

    // Runs steps until one needs frames to pass; false once the script is over (the summary is written).
    bool BeforeFrame();
    int failures() const { return failures_; }
    int exitCode() const { return failures_ > 0 ? 1 : 0; }

    // Objects of the loaded scenes by slash-separated path from a root ("Canvas/Panel/Play"), active or not.
    static GameObject* FindByPath(const std::string& path);
    // The active scene's name and object tree: paths, active flags, texts, interactable flags.
    static nlohmann::json Dump();

private:
    struct Step {
        int line;
        nlohmann::json spec;
    };
    void Start(const Step& s);
    void Finish(bool ok, nlohmann::json extra = {});
    void Fail(const std::string& error, nlohmann::json extra = {});
    bool Waiting();

    std::ostream& out_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int failures_ = 0, passed_ = 0;
    ScreenshotFn screenshot_;
    // The step in progress.
    bool inStep_ = false;
    nlohmann::json report_;
    int framesLeft_ = 0;
    double untilTime_ = -1;
    double deadline_ = -1;
    std::function<bool()> until_;
    bool awaitingScreenshot_ = false;
    std::vector<std::function<void()>> then_;
    bool summaryWritten_ = false;
};

}  // namespace qv
