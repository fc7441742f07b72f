#pragma once
// A text in the world (speech over a character's head, labels): drawn on the XY plane of its object, facing
// -Z (towards a camera looking along +Z), characterSize world units per font pixel-em / 10. The renderer can
// be switched off (rendererEnabled) while the text keeps its content, as the sales talk does.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Renderable.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAnchor.h"

namespace qv {

class Texture;
class Material;
class Mesh;

class Text3D : public Renderable {
public:
    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 48;
    float characterSize = 0.1f;
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    FontStyle fontStyle = FontStyle::Normal;
    bool rendererEnabled = true;

    // Size of the text block in world units (before the object's scale).
    Vector2 worldSize();
    void Submit(RenderQueue& queue) override;

private:
    void Rebuild();
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<Material> material_;
    std::shared_ptr<Mesh> mesh_;
    std::string key_;
    Vector2 size_{};
};

}  // namespace qv
