/*
 * Culls boxes against a view volume: a local box is turned into a world box, then tested against
 * six planes whose normals point inwards.
 */
#include "platform/render/Frustum.h"

#include <cmath>

namespace qv {

Bounds Bounds::Transformed(const Matrix4x4& m, const Bounds& local) {
    Vector3 c = m.MultiplyPoint3x4(local.center());
    Vector3 e = local.extents();
    // Absolute values add up the reach of each local axis: extents of 0.5 turned 45 degrees around
    // Y give about 0.707 in x and z.
    Vector3 r{std::fabs(m(0, 0)) * e.x + std::fabs(m(0, 1)) * e.y + std::fabs(m(0, 2)) * e.z,
              std::fabs(m(1, 0)) * e.x + std::fabs(m(1, 1)) * e.y + std::fabs(m(1, 2)) * e.z,
              std::fabs(m(2, 0)) * e.x + std::fabs(m(2, 1)) * e.y + std::fabs(m(2, 2)) * e.z};
    return {c - r, c + r};
}

Frustum Frustum::FromViewProjection(const Matrix4x4& vp) {
    // Clip space keeps -w <= x, y, z <= w: each plane is the last row plus or minus another.
    Frustum f;
    // Pairs of planes share a row: left and right, bottom and top, near and far.
    for (int i = 0; i < 6; ++i) {
        int row = i / 2;
        float s = (i % 2 == 0) ? 1.0f : -1.0f;
        Plane p{vp(3, 0) + s * vp(row, 0), vp(3, 1) + s * vp(row, 1), vp(3, 2) + s * vp(row, 2),
                vp(3, 3) + s * vp(row, 3)};
        float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        if (len > 0) p = {p.a / len, p.b / len, p.c / len, p.d / len};
        f.planes_[i] = p;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Plane& p : planes_) {
        // The corner furthest along the plane's normal.
        float x = p.a >= 0 ? box.max.x : box.min.x;
        float y = p.b >= 0 ? box.max.y : box.min.y;
        float z = p.c >= 0 ? box.max.z : box.min.z;
        // If even this corner is outside, the whole box is.
        if (p.a * x + p.b * y + p.c * z + p.d < 0) return false;
    }
    return true;
}

}  // namespace qv
