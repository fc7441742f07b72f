#include "platform/ui/RawImage.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDrawList.h"

namespace qv {

void RawImage::SetNativeSize() {
    if (texture)
        rectTransform().sizeDelta = {static_cast<float>(texture->width()) * uvRect.width,
                                     static_cast<float>(texture->height()) * uvRect.height};
}

void RawImage::Draw(UIDrawList& list, Color tint) {
    RectTransform& rt = rectTransform();
    // Without a texture the engine draws plain white; so do we.
    list.AddRect(rt.screenMatrix(), rt.rect(), uvRect, texture, color * tint);
}

}  // namespace qv
