#pragma once
// Wire outlines of every collider, wheel and joint as world-space line segments, for the renderer to
// draw over the scene. Colours: static grey, trigger green, moving body yellow (blue asleep),
// kinematic cyan, character magenta, wheels red, joints white.
#include <vector>

#include "platform/core/Math.h"

namespace qv {

class PhysicsWorld;

class PhysicsDebugDraw {
public:
    struct Line {
        Vector3 from;
        Vector3 to;
        Color color;
    };

    static inline bool enabled = false;
    // The lines of the active scene's world (and the persistent one); empty while disabled.
    static std::vector<Line> Lines();
    // The lines of one world, whether or not drawing is enabled.
    static std::vector<Line> Collect(PhysicsWorld& world);
};

}  // namespace qv
