/*
 * Animates interface components by giving the core tweens a start value, an end value and a
 * setter. The start value is read when the function is called, not later. Each setter holds a Ref
 * and tests it before writing, so a tween that outlives its target writes nothing.
 */
#include "platform/ui/UITweens.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace qv::Tweens {

TweenPtr AnchorPosTo(RectTransform& rt, Vector2 to, float duration) {
    Ref<RectTransform> ref(&rt);
    return Vector2To(rt, rt.anchoredPosition, to, duration, [ref](Vector2 v) {
        if (ref) ref->anchoredPosition = v;
    });
}

// The element jumps to `from` at once and heads back to where it stood. Called in the middle of a
// move, it would take that halfway point as its goal.
TweenPtr AnchorPosFrom(RectTransform& rt, Vector2 from, float duration) {
    Vector2 to = rt.anchoredPosition;
    rt.anchoredPosition = from;
    return AnchorPosTo(rt, to, duration);
}

TweenPtr SizeDeltaTo(RectTransform& rt, Vector2 to, float duration) {
    Ref<RectTransform> ref(&rt);
    return Vector2To(rt, rt.sizeDelta, to, duration, [ref](Vector2 v) {
        if (ref) ref->sizeDelta = v;
    });
}

TweenPtr FillAmountTo(Image& image, float to, float duration) {
    Ref<Image> ref(&image);
    return Float(image, image.fillAmount, to, duration, [ref](float v) {
        if (ref) ref->fillAmount = v;
    });
}

TweenPtr FadeTo(Graphic& g, float alpha, float duration) {
    Ref<Graphic> ref(&g);
    return Float(g, g.color.a, alpha, duration, [ref](float v) {
        if (ref) ref->color.a = v;
    });
}

TweenPtr GraphicColorTo(Graphic& g, Color to, float duration) {
    Ref<Graphic> ref(&g);
    return ColorTo(g, g.color, to, duration, [ref](Color c) {
        if (ref) ref->color = c;
    });
}

}  // namespace qv::Tweens
