#pragma once
// How a surface looks: base colour, an optional texture with offset and scale. Materials are shared by
// pointer: changing one changes every renderer that uses it.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace qv {

class Material {
public:
    Material() = default;
    explicit Material(Color c, std::shared_ptr<Texture> tex = nullptr)
        : color(c), mainTexture(std::move(tex)) {}
    static std::shared_ptr<Material> Create(Color c, std::shared_ptr<Texture> tex = nullptr) {
        return std::make_shared<Material>(c, std::move(tex));
    }
    std::string name;
    Color color = Color::white();
    std::shared_ptr<Texture> mainTexture;
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    bool unlit = false;        // no lighting or shadows (sky, 3D texts)
    bool transparent = false;  // blended, drawn after the opaque surfaces
    float smoothness = 0.2f;   // strength of the specular highlight

    void SetTextureOffset(Vector2 o) { mainTextureOffset = o; }
    void SetTextureScale(Vector2 s) { mainTextureScale = s; }
};

}  // namespace qv
