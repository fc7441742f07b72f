#pragma once
// Draws a mesh with a material at the object's transform.
#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderable.h"

namespace qv {

class MeshRenderer : public Renderable {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
        : mesh(std::move(m)), material(std::move(mat)) {}
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;  // shared: changing it changes every user
    bool castShadows = true;
    bool receiveShadows = true;
    void Submit(RenderQueue& queue) override;
};

}  // namespace qv
