#pragma once
// Shows, on a textured 3D quad (a sprite in the world), the picture of the chosen language
// (`sourceSprites` in language order).
#include <memory>
#include <vector>

#include "localization/Observer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"

namespace qv::Localization {

class SpriteeObserver : public Observer {
public:
    Ref<MeshRenderer> targetImg;
    std::vector<std::shared_ptr<Sprite>> sourceSprites;

    void OnLanguageChanged(const std::string& value) override;

private:
    std::shared_ptr<Material> ownMaterial_;
};

}  // namespace qv::Localization
