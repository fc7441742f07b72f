/*
 * Swaps the picture on a quad by pointing its material at the part of a texture that the chosen
 * language's sprite covers. A missing renderer, index or sprite leaves the quad as it was.
 */
#include "localization/SpriteeObserver.h"

#include "localization/LanguageHandler.h"
#include "platform/render/Material.h"

namespace qv::Localization {

void SpriteeObserver::OnLanguageChanged(const std::string&) {
    const size_t index = static_cast<size_t>(LanguageHandler::currentLanguageIndex());
    auto* renderer = targetImg.get();
    if (!renderer || index >= sourceSprites.size() || !sourceSprites[index]) return;
    const Sprite& sprite = *sourceSprites[index];
    // Materials are shared: this quad gets its own before its picture changes.
    if (!ownMaterial_) {
        ownMaterial_ = renderer->material ? std::make_shared<Material>(*renderer->material)
                                          : Material::Create(Color::white());
        renderer->material = ownMaterial_;
    }
    Rect uv = sprite.uvRect();
    ownMaterial_->mainTexture = sprite.texture;
    // Offset and scale select the sprite's part of the texture: a uv rect of x 0.5 and width 0.5
    // shows the right half.
    ownMaterial_->mainTextureOffset = {uv.x, uv.y};
    ownMaterial_->mainTextureScale = {uv.width, uv.height};
}

}  // namespace qv::Localization
