#pragma once
// The size of the game's screen in pixels. The window runner keeps it in step with the window; headless
// runs and tests set it, so layout and hit-testing work without a display.
namespace qv {

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpi = 96.0f;
    static void SetResolution(int w, int h) {
        width = w > 0 ? w : 1;
        height = h > 0 ? h : 1;
    }
};

}  // namespace qv
