/*
 * Looks up the rectangle on the graphic's own object at each call and uses it as the default hit
 * area.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace qv {

RectTransform& Graphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    return rectTransform().ContainsScreenPoint(screenPoint);
}

}  // namespace qv
