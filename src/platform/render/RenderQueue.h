#pragma once
// The draws of one frame: a mesh, a material and a world matrix each.
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace qv {

class Mesh;
class Material;

struct DrawItem {
    Mesh* mesh;
    Material* material;
    Matrix4x4 model;
    bool castShadows = true;
    bool receiveShadows = true;
};

class RenderQueue {
public:
    std::vector<DrawItem> items;
    void Add(Mesh* mesh, Material* material, const Matrix4x4& model, bool castShadows = true,
             bool receiveShadows = true) {
        items.push_back({mesh, material, model, castShadows, receiveShadows});
    }
    void Clear() { items.clear(); }
    // Asks every enabled renderable for its draws.
    void Collect();
};

}  // namespace qv
