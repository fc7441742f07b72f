#pragma once
// Draws the ramps' texture for this ride: the material is shared, so every ramp using it changes.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace qv {

class RampTextureChange : public Component {
public:
    std::shared_ptr<Material> Mat;
    std::vector<std::shared_ptr<Texture>> Tex;
    void Start() override;
};

}  // namespace qv
