#pragma once
// Tweens of the user interface, on top of the core tweens: anchored moves, fill amounts, fades.
#include "platform/core/Tween.h"

namespace qv {

class RectTransform;
class Image;
class Graphic;

namespace Tweens {
TweenPtr AnchorPosTo(RectTransform& rt, Vector2 to, float duration);
TweenPtr AnchorPosFrom(RectTransform& rt, Vector2 from, float duration);
TweenPtr SizeDeltaTo(RectTransform& rt, Vector2 to, float duration);
TweenPtr FillAmountTo(Image& image, float to, float duration);
TweenPtr FadeTo(Graphic& graphic, float alpha, float duration);
TweenPtr GraphicColorTo(Graphic& graphic, Color to, float duration);
}  // namespace Tweens

}  // namespace qv
