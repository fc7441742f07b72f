#pragma once
// Runs the engine in an SDL window with a GL 3.3 core context (or an OpenGL ES 3.0 one, as on a phone):
// window events become input, focus and pause notifications and screen-size changes; every frame ends with
// the 3D scene, the canvases on top, an optional screenshot and the buffer swap. The physics colliders'
// outlines show over the scene while physics debug drawing is on (F3 or the "Physics.debugDraw" setting; see
// PhysicsDebugLines).
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"

struct SDL_Window;

namespace qv {

class PhysicsDebugLines;
class SceneRenderer;
class UIRenderer;

class WindowRunner {
public:
    struct Options {
        int width = 1280, height = 720;
        bool resizable = true;
        bool hidden = false;  // benchmarks and tests draw without showing the window
        bool vsync = true;
        bool glES = false;  // an OpenGL ES 3.0 context instead of desktop GL 3.3 core
        // With the "auto" shadow quality, pick the tier from the frames measured at start; false: the best
        // tier (runs on the deterministic clock, whose screenshots must not depend on the machine's load).
        bool measureShadowTier = true;
        std::string title = "Quorvanta";
    };
    explicit WindowRunner(EngineOptions engineOptions = {});
    ~WindowRunner();
    // Opens the window and the context; false with `error` when there is no display or no GL 3.3 (ES 3.0).
    // The shadow quality comes from the "Render.shadowQuality" setting ("auto" or a tier's name).
    bool Open(const Options& options, std::string* error);
    Engine& engine() { return engine_; }

    // Handles pending window events; false once the window was closed.
    bool PumpEvents();
    // One frame of dt seconds, drawn and presented.
    void Frame(double dt);
    // Writes the next drawn frame to a PNG; the result arrives after that frame.
    void RequestScreenshot(const std::string& path,
                           std::function<void(bool ok, const std::string& error)> done);
    int drawableWidth() const { return width_; }
    int drawableHeight() const { return height_; }
    std::string glRenderer() const;
    SceneRenderer& sceneRenderer() { return *scene_; }

private:
    class RenderSystem;
    void Resize();
    Engine engine_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UIRenderer> ui_;
    std::unique_ptr<RenderSystem> system_;
    std::unique_ptr<PhysicsDebugLines> physicsLines_;
    int width_ = 0, height_ = 0;
    std::string screenshotPath_;
    std::function<void(bool, const std::string&)> screenshotDone_;
};

}  // namespace qv
