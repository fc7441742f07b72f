#pragma once
// A texture drawn in its rectangle (house-ad pictures, profile pictures, video frames).
#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace qv {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    void SetNativeSize();
    void Draw(UIDrawList& list, Color tint) override;
};

}  // namespace qv
