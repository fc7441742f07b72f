#pragma once
// A sprite (or a plain colour) drawn in its rectangle; a sliced image keeps the sprite's borders at their
// size (in canvas units) and stretches the middle; a filled image shows only fillAmount of it.
#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace qv {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left.
    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    bool preserveAspect = false;

    // Sets sizeDelta to the sprite's pixel size.
    void SetNativeSize();
    void Draw(UIDrawList& list, Color tint) override;
};

}  // namespace qv
