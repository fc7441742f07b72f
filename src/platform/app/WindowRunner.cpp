/*
 * Connects SDL and OpenGL to the engine. Open creates the window, the context and both renderers,
 * then adds a render system and the physics outlines to the engine. After that, PumpEvents turns
 * SDL events into input, focus and pause calls, and Frame runs the engine and swaps the buffers.
 * Drawing happens inside the engine's frame, through the render system, at the drawable size that
 * Resize keeps. Both PumpEvents and Frame need the window, so Open has to succeed first.
 */
#include "platform/app/WindowRunner.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/app/PhysicsDebugLines.h"
#include "platform/app/Screenshot.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/GLContext.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screen.h"
#include "platform/storage/Settings.h"
#include "platform/ui/UIRenderer.h"

namespace qv {
namespace {
// Letters, digits and function keys map by offset, so KeyCode must keep A to Z, Alpha0 to Alpha9
// and F1 to F12 consecutive and in order: SDLK_F3 is SDLK_F1 + 2 and becomes KeyCode::F1 + 2. Keys
// not listed become KeyCode::None.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        // Android's back button acts as Escape.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        default:
            return KeyCode::None;
    }
}
}  // namespace

// Draws as part of the engine's frame: the scene first, the UI over it, then the screenshot if one
// was requested. It holds a reference to the runner, which owns it and removes it from the engine
// before destroying it.
class WindowRunner::RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(WindowRunner& r) : runner(r) {}
    void Render() override {
        runner.scene_->Render(runner.width_, runner.height_);
        runner.ui_->Render(runner.width_, runner.height_);
        // Captured before Frame swaps the buffers, because the back buffer's content is undefined
        // after a swap. An empty path means that no screenshot is pending.
        if (!runner.screenshotPath_.empty()) {
            std::string error;
            bool ok =
                Screenshot::CaptureFramebuffer(runner.width_, runner.height_, runner.screenshotPath_, &error);
            runner.screenshotPath_.clear();
            // The request is cleared before the callback runs, so a callback may call
            // RequestScreenshot again and its new request survives for the next frame.
            auto done = std::move(runner.screenshotDone_);
            runner.screenshotDone_ = nullptr;
            if (done) done(ok, error);
        }
    }
    WindowRunner& runner;
};

WindowRunner::WindowRunner(EngineOptions engineOptions) : engine_(engineOptions) {}

// The order matters: the systems leave the engine first, so that it keeps no pointers to them,
// then the renderers go while their GL context still exists, and the window goes last. The null
// checks cover an Open that failed partway or was never called.
WindowRunner::~WindowRunner() {
    if (system_) engine_.RemoveSystem(system_.get());
    if (physicsLines_) engine_.RemoveSystem(physicsLines_.get());
    ui_.reset();
    scene_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

bool WindowRunner::Open(const Options& o, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o.glES ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        o.glES ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                   (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                               o.height, flags);
    if (!window_) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        if (error)
            *error = std::string(o.glES ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") +
                     SDL_GetError();
        return false;
    }
    // The context must be current before the swap interval is set and the renderers initialize,
    // since both act on the current context.
    SDL_GL_MakeCurrent(window_, context_);
    GLContext::ContextCreated(o.glES);
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    scene_ = std::make_unique<SceneRenderer>();
    ui_ = std::make_unique<UIRenderer>();
    std::string shaderError;
    GLSLDialect dialect = o.glES ? GLSLDialect::ES300 : GLSLDialect::Desktop330;
    if (!scene_->Initialize(dialect, &shaderError) || !ui_->Initialize(dialect, &shaderError)) {
        if (error) *error = "shaders: " + shaderError;
        return false;
    }
    // A tier's name fixes the quality. "auto", or an unknown name after a warning, leaves `fixed`
    // empty; it then becomes High if measureShadowTier is false, and otherwise stays empty for the
    // scene renderer. The frame budget defaults to 1000 / 30, about 33.3 ms.
    std::string quality = Settings::GetString("Render.shadowQuality", "auto");
    auto fixed = RenderQuality::Parse(quality);
    if (!fixed && quality != "auto")
        Debug::LogWarning("Render.shadowQuality \"" + quality +
                          "\" is not a tier; picking one from frame times");
    if (!fixed && !o.measureShadowTier) fixed = ShadowQuality::High;
    scene_->SetShadowQuality(fixed, Settings::GetDouble("Render.frameBudgetMs", 1000.0 / 30));
    // Sets the drawable size before the first frame, which would otherwise render at 0 x 0.
    Resize();
    system_ = std::make_unique<RenderSystem>(*this);
    engine_.AddSystem(system_.get());
    physicsLines_ = std::make_unique<PhysicsDebugLines>();
    engine_.AddSystem(physicsLines_.get());
    // Changed only once everything has succeeded, so a failed Open leaves the flag as it was.
    // PlatformServices::Start reads it to decide whether to install the system browser.
    Application::isHeadless = false;
    return true;
}

std::string WindowRunner::glRenderer() const {
    // glGetString returns null on an error; that becomes an empty string, since a std::string
    // cannot be built from null.
    const GLubyte* r = glGetString(GL_RENDERER);
    return r ? reinterpret_cast<const char*>(r) : "";
}

void WindowRunner::Resize() {
    // The size in pixels, which on a high-DPI display can be larger than the window size that SDL
    // reports for mouse positions.
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    Screen::SetResolution(width_, height_);
}

bool WindowRunner::PumpEvents() {
    SDL_Event e;
    bool open = true;
    int winW = 1, winH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    // Mouse positions come in window units with y down; the engine gets pixels with y up. With a
    // 1280x720 window and a 2560x1440 drawable both factors are 2, so (100, 50) becomes (200, 1440
    // - 100) = (200, 1340). The max avoids a division by zero.
    float sx = static_cast<float>(width_) / std::max(1, winW),
          sy = static_cast<float>(height_) / std::max(1, winH);
    auto toScreen = [&](int x, int y) { return Vector2{x * sx, height_ - y * sy}; };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop goes on, so events queued behind the quit are still handled before
                // false is returned.
                open = false;
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        Resize();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        engine_.SetApplicationFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // Key and button releases that happen while another window has the focus
                        // may not arrive here, so everything held is released now.
                        Input::ReleaseAll();
                        engine_.SetApplicationFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        engine_.SetApplicationPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        // SDL also reports a restore when a maximized window returns to its normal
                        // size; the check keeps that from sending a resume without a pause.
                        if (engine_.applicationPaused()) engine_.SetApplicationPaused(false);
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is dropped here so that a held key counts as one press; the text
                // handling below still sees the repeats.
                if (!e.key.repeat) Input::InjectKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                if (e.type == SDL_KEYDOWN) {
                    // Text fields read editing keys (held keys repeat) and pastes as typed text.
                    SDL_Keycode key = e.key.keysym.sym;
                    // SDL_TEXTINPUT does not report Backspace, Return or Ctrl+V, so they are
                    // turned into text here.
                    if (key == SDLK_BACKSPACE) {
                        Input::InjectText("\b");
                    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                        Input::InjectText("\n");
                    } else if (key == SDLK_v && (e.key.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
                        char* clip = SDL_GetClipboardText();
                        if (clip) Input::InjectText(clip);
                        // The clipboard text is a copy owned by the caller; SDL_free accepts null.
                        SDL_free(clip);
                    }
                }
                break;
            case SDL_TEXTINPUT:
                Input::InjectText(e.text.text);
                break;
            case SDL_MOUSEMOTION:
                // SDL also makes mouse events out of touches. They are skipped here and for the
                // buttons, because the finger events below already deliver the touch.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::InjectMouseMove(toScreen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // Left is 0, right is 1, and the middle and other buttons are 2.
                int b =
                    e.button.button == SDL_BUTTON_LEFT ? 0 : (e.button.button == SDL_BUTTON_RIGHT ? 1 : 2);
                Input::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, toScreen(e.button.x, e.button.y));
                break;
            }
            case SDL_MOUSEWHEEL: {
                // The scroll is placed at the cursor, whose position is asked for separately and
                // converted like the other mouse positions.
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                Input::InjectScroll(static_cast<float>(e.wheel.y), toScreen(mx, my));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are fractions of the window, so they scale by the drawable size
                // directly: (0.25, 0.25) in 1280x720 gives (320, 720 - 180) = (320, 540).
                PointerAction a = e.type == SDL_FINGERDOWN
                                      ? PointerAction::Down
                                      : (e.type == SDL_FINGERUP ? PointerAction::Up : PointerAction::Move);
                Input::InjectTouch(static_cast<int>(e.tfinger.fingerId), a,
                                   {e.tfinger.x * width_, height_ - e.tfinger.y * height_});
                break;
            }
            case SDL_APP_WILLENTERBACKGROUND:
                engine_.SetApplicationPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                engine_.SetApplicationPaused(false);
                break;
        }
    }
    return open;
}

void WindowRunner::Frame(double dt) {
    // The render system draws during this call, so the swap has to follow it. With vsync on, the
    // swap may wait for the display.
    engine_.Frame(dt);
    SDL_GL_SwapWindow(window_);
}

void WindowRunner::RequestScreenshot(const std::string& path,
                                     std::function<void(bool, const std::string&)> done) {
    // There is one slot: a second request before the next drawn frame replaces the first, along
    // with its callback.
    screenshotPath_ = path;
    screenshotDone_ = std::move(done);
}

}  // namespace qv

// Sanitizer builds: libdbus (which SDL reaches for the screensaver and thread priorities) keeps a buffer for
// the whole process; it is not ours to free. (The audio device declares the same.)
extern "C" __attribute__((weak, visibility("default"), used)) const char* __lsan_default_suppressions() {
    // The definition is weak because the audio device defines the same function, and two strong
    // ones would not link together.
    return "leak:libdbus-1.so\n";
}
