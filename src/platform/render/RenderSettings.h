/*
 * Keeps one set of lighting values for the whole process, in static members. Reset writes the same
 * literals as the initialisers, so a default must be changed in both places.
 */
#pragma once
// Scene-wide lighting: ambient light and linear fog.
#include "platform/core/Math.h"

namespace qv {

struct RenderSettings {
    static inline Color ambientLight{0.42f, 0.45f, 0.52f, 1};
    static inline bool fog = false;
    static inline Color fogColor{0.7f, 0.78f, 0.86f, 1};
    static inline float fogStartDistance = 40.0f;
    static inline float fogEndDistance = 250.0f;
    static void Reset() {
        ambientLight = {0.42f, 0.45f, 0.52f, 1};
        fog = false;
        fogColor = {0.7f, 0.78f, 0.86f, 1};
        fogStartDistance = 40.0f;
        fogEndDistance = 250.0f;
    }
};

}  // namespace qv
