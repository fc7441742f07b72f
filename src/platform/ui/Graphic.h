#pragma once
// Base of what a canvas draws (images, texts). A graphic with raycastTarget receives pointer events; the
// event goes to the nearest handler among the graphic's object and its parents.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class RectTransform;
class UIDrawList;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform& rectTransform() const;
    // Draws into the canvas' list; `tint` multiplies the colour (a selectable's state, a group's alpha).
    virtual void Draw(UIDrawList& list, Color tint) {}
    // Whether a screen point hits this graphic (its rectangle, by default).
    virtual bool Raycast(Vector2 screenPoint) const;
    // Colour multiplier set by a selectable (pressed, disabled) that targets this graphic.
    Color stateTint = Color::white();
};

}  // namespace qv
