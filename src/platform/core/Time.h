#pragma once
// Frame and physics-step time. The engine writes these once per frame; game code reads them and
// may set timeScale. At time scale 0 no fixed steps run and scaled waits stand still.
namespace qv {

struct Time {
    static inline float timeScale = 1.0f;
    static inline float deltaTime = 0.0f;  // scaled frame time (fixedDeltaTime inside FixedUpdate)
    static inline float unscaledDeltaTime = 0.0f;
    static inline float fixedDeltaTime = 0.02f;  // scaled length of one physics step
    static inline double time = 0.0;             // scaled game time since start
    static inline double unscaledTime = 0.0;
    static inline double realtimeSinceStartup = 0.0;
    static inline double fixedTime = 0.0;
    static inline long long frameCount = 0;
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        timeScale = 1.0f;
        deltaTime = unscaledDeltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        time = unscaledTime = realtimeSinceStartup = fixedTime = 0.0;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace qv
