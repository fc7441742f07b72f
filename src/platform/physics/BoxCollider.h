#pragma once
// An axis-aligned box in the object's frame.
#include "platform/physics/Collider.h"

namespace qv {

class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
    void AppendSignature(std::vector<float>& out) const override;
    Vector3 shapeCenter() const override { return center; }
};

}  // namespace qv
