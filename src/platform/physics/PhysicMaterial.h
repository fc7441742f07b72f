#pragma once
// Surface properties of a collider. Bodies combine them by multiplying (friction) and taking the larger
// bounciness.
namespace qv {

struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    float bounciness = 0.0f;
};

}  // namespace qv
