#pragma once
// Visibility tests for the renderer: the six planes of a view-projection (a camera's frustum or a light's
// box) and axis-aligned boxes in world space.
#include <array>

#include "platform/core/Math.h"

namespace qv {

struct Bounds {
    Vector3 min{0, 0, 0}, max{0, 0, 0};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 extents() const { return (max - min) * 0.5f; }
    // The world box around a local box carried by a transform (rotation and scale make it grow).
    static Bounds Transformed(const Matrix4x4& m, const Bounds& local);
};

class Frustum {
public:
    // The volume a view-projection maps into GL's clip cube.
    static Frustum FromViewProjection(const Matrix4x4& viewProj);
    // False only when the box lies wholly outside one of the planes (a box near a corner may pass).
    bool Intersects(const Bounds& box) const;

private:
    struct Plane {
        float a, b, c, d;  // a*x + b*y + c*z + d >= 0 inside
    };
    std::array<Plane, 6> planes_{};
};

}  // namespace qv
