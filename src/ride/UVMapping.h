#pragma once
// A scrolling surface (sea, river, swirling water, heat shimmer): the object's own material's texture
// offset scrolls vertically by `speedOfMapping` texture units per second, from 0 without end.
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace qv {

class UVMapping : public Component {
public:
    float speedOfMapping = 0;
    float offstVal = 0;
    void Start() override;
    void Update() override;
    const std::shared_ptr<Material>& material() const { return material_; }

private:
    std::shared_ptr<Material> material_;
    Vector2 startOffset_{};
};

}  // namespace qv
