#pragma once
// A capsule along one of the object's axes (direction 0 = X, 1 = Y, 2 = Z); height includes both caps.
#include "platform/physics/Collider.h"

namespace qv {

class CapsuleCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale) const override;
    void AppendSignature(std::vector<float>& out) const override;
    Vector3 shapeCenter() const override { return center; }
};

}  // namespace qv
