#pragma once
// A triangle mesh for static scenery (ramps, ground). Vertices are in the object's frame; indices
// come in threes. On a moving body the mesh is used as its convex hull.
#include <vector>

#include "platform/physics/Collider.h"

namespace qv {

class MeshCollider : public Collider {
public:
    // Replaces the mesh; the world rebuilds the shape before the next step.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
    void AppendSignature(std::vector<float>& out) const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    int version_ = 0;
};

}  // namespace qv
