// Shapes of the basic colliders.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace qv {
using namespace physics_detail;

namespace {
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxComponent(Vector3 v) {
    return std::max(v.x, std::max(v.y, v.z));
}

// A triangle-mesh shape that owns its triangles.
struct MeshHolder {
    // Bullet's mesh shape only points at the triangles, so they must live as long as the shape.
    std::unique_ptr<btTriangleMesh> mesh;
};
// The holder is the first base, so the triangles exist before Bullet's constructor reads them and
// are freed only after its shape is destroyed.
struct OwnedMeshShape : MeshHolder, btBvhTriangleMeshShape {
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
        : MeshHolder{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};
}  // namespace

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(Vector3 scale) const {
    // Bullet takes half extents, and a mirrored object must not make them negative: size 2 at
    // scale -3 gives 3.
    Vector3 half = Vector3::Scale(Abs(size), Abs(scale)) * 0.5f;
    // A flat or zero-sized box keeps a small thickness on each axis.
    half = {std::max(half.x, 0.001f), std::max(half.y, 0.001f), std::max(half.z, 0.001f)};
    // Bullet keeps the margin inside the box (and shrinks it for thin boxes), so the faces stay put.
    return std::make_unique<btBoxShape>(ToBt(half));
}
void BoxCollider::AppendSignature(std::vector<float>& out) const {
    out.insert(out.end(), {size.x, size.y, size.z, center.x, center.y, center.z});
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(Vector3 scale) const {
    // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 3)
    // gives 1.5.
    return std::make_unique<btSphereShape>(std::max(0.001f, std::fabs(radius) * MaxComponent(Abs(scale))));
}
void SphereCollider::AppendSignature(std::vector<float>& out) const {
    out.insert(out.end(), {radius, center.x, center.y, center.z});
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(Vector3 scale) const {
    Vector3 s = Abs(scale);
    // Keeps the index into the scale within its three components.
    int axis = std::clamp(direction, 0, 2);
    float along = s[axis];
    // The larger of the two scales across the axis is used, because the cross-section must stay
    // round.
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::max(0.001f, std::fabs(radius) * across);
    // Height 2 and radius 0.5 at scale (1, 3, 1) along Y give a radius of 0.5 and a cylinder of 5.
    // At scale (4, 1, 1) the caps take more than the height, so the cylinder is 0 and a sphere of
    // radius 2 remains.
    float cylinder = std::max(0.0f, std::fabs(height) * along - 2 * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}
void CapsuleCollider::AppendSignature(std::vector<float>& out) const {
    out.insert(out.end(), {radius, height, static_cast<float>(direction), center.x, center.y, center.z});
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Lets the signature change even when the new mesh has as many vertices as the old one.
    ++version_;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(Vector3 scale) const {
    int n = static_cast<int>(vertices_.size());
    bool valid = n >= 3 && indices_.size() >= 3;
    // One index out of range rejects the whole mesh, since the triangle loop below reads the
    // vertices unchecked.
    for (int i : indices_) valid = valid && i >= 0 && i < n;
    if (!valid) {
        Log::Write(LogLevel::Warning, "MeshCollider on '" + gameObject().name + "' has no usable triangles");
        // The collider still gets a shape, but one that touches nothing.
        return std::make_unique<btEmptyShape>();
    }
    Rigidbody* body = attachedRigidbody();
    if (body && !body->isKinematic) {
        // Moving triangle meshes do not collide well; a moving body gets the hull of its vertices.
        auto hull = std::make_unique<btConvexHullShape>();
        // The scale keeps its sign here, so a mirrored object gets a mirrored hull. Passing false
        // puts off the bounds, which are then computed once after the last point.
        for (const Vector3& v : vertices_) hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
        hull->recalcLocalAabb();
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    // One or two indices left over at the end are ignored: seven indices make two triangles.
    for (size_t i = 0; i + 2 < indices_.size(); i += 3)
        mesh->addTriangle(ToBt(Vector3::Scale(vertices_[indices_[i]], scale)),
                          ToBt(Vector3::Scale(vertices_[indices_[i + 1]], scale)),
                          ToBt(Vector3::Scale(vertices_[indices_[i + 2]], scale)));
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}
void MeshCollider::AppendSignature(std::vector<float>& out) const {
    Rigidbody* body = attachedRigidbody();
    // The last value mirrors the choice in CreateShape, so switching the body between kinematic
    // and moving swaps triangles for a hull.
    out.insert(out.end(), {static_cast<float>(version_), static_cast<float>(vertices_.size()),
                           body && !body->isKinematic ? 1.0f : 0.0f});
}

}  // namespace qv
