#pragma once
// World-space line segments drawn over the 3D scene for one frame, like the usual engine's
// Debug.DrawLine: anything may add segments during a frame (Update, LateUpdate, an engine system's
// AfterUpdate); the scene renderer draws them after the scene, hidden by what is in front of them, and
// clears them. Lines left from a frame that was never drawn (a headless run) are dropped when a later
// frame adds or reads lines, so they never pile up.
#include <vector>

#include "platform/core/Math.h"

namespace qv {

class DebugLines {
public:
    struct Line {
        Vector3 from;
        Vector3 to;
        Color color;
    };

    static void Add(Vector3 from, Vector3 to, Color color = Color::white());
    // The lines of the current frame.
    static const std::vector<Line>& lines();
    static void Clear();

private:
    static void DropStale();
    static inline std::vector<Line> lines_;
    static inline long long frame_ = -1;
};

}  // namespace qv
