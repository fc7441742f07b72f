#pragma once
// A sphere; its radius scales with the largest axis of the object's scale.
#include "platform/physics/Collider.h"

namespace qv {

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
    void AppendSignature(std::vector<float>& out) const override;
    Vector3 shapeCenter() const override { return center; }
};

}  // namespace qv
