#pragma once
// A rectangle of a texture with a pivot, as images of the user interface draw it.
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace qv {

class Sprite {
public:
    std::shared_ptr<Texture> texture;
    Rect rect;                  // in texture pixels, origin bottom-left
    Vector2 pivot{0.5f, 0.5f};  // normalised within rect
    float pixelsPerUnit = 100.0f;
    // Edges kept at their size when a sliced image stretches the sprite: left, bottom, right, top pixels.
    Vector4 border{0, 0, 0, 0};
    std::string name;

    // `pivotPixels` is given in pixels of the rect (as the engine's Sprite.Create takes it).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivotPixels,
                                          float pixelsPerUnit = 100.0f) {
        auto s = std::make_shared<Sprite>();
        s->texture = std::move(texture);
        s->rect = rect;
        s->pivot = {rect.width > 0 ? pivotPixels.x / rect.width : 0.5f,
                    rect.height > 0 ? pivotPixels.y / rect.height : 0.5f};
        s->pixelsPerUnit = pixelsPerUnit;
        return s;
    }
    // The whole texture with a centred pivot.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture) {
        if (!texture) return nullptr;
        float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        return Create(std::move(texture), Rect(0, 0, w, h), Vector2(w / 2, h / 2));
    }
    // UV rectangle (0..1) of the sprite in its texture, origin bottom-left.
    Rect uvRect() const {
        if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
        float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
    }
};

}  // namespace qv
