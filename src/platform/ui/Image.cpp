/*
 * Turns an image's rectangle, sprite and fill settings into textured quads for the canvas draw
 * list. Draw first fits the rectangle to the sprite's proportions if asked, then takes one of
 * several paths: nine slices, one whole quad, a cropped quad, or a fan of wedges. Positions are
 * worked out in local space and reach the screen through the rectangle's matrix, while texture
 * coordinates are cut in step with them.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDrawList.h"

namespace qv {

void Image::SetNativeSize() {
    if (sprite) rectTransform().sizeDelta = {sprite->rect.width, sprite->rect.height};
}

void Image::Draw(UIDrawList& list, Color tint) {
    RectTransform& rt = rectTransform();
    Rect r = rt.rect();
    Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
    std::shared_ptr<Texture> tex = sprite ? sprite->texture : nullptr;
    Color c = color * tint;
    if (preserveAspect && sprite && sprite->rect.height > 0 && r.height > 0) {
        float sa = sprite->rect.width / sprite->rect.height, ra = r.width / r.height;
        // A 200 by 100 sprite in a 100 by 100 rectangle has ratio 2 against 1: the height becomes
        // 50 and the picture moves up 25 to stay centred.
        if (sa > ra) {
            float h = r.width / sa;
            r = {r.x, r.y + (r.height - h) / 2, r.width, h};
        } else {
            float w = r.height * sa;
            r = {r.x + (r.width - w) / 2, r.y, w, r.height};
        }
    }
    if (type == Type::Sliced && sprite &&
        (sprite->border.x + sprite->border.y + sprite->border.z + sprite->border.w) > 0) {
        Vector4 b = sprite->border;
        // Borders shrink together when the rectangle is smaller than both of them.
        float sx = std::min(1.0f, r.width / std::max(1e-3f, b.x + b.z)),
              sy = std::min(1.0f, r.height / std::max(1e-3f, b.y + b.w));
        // One factor for both axes keeps corners in proportion. Side borders of 20 each in a width
        // of 20 give 0.5, so each takes 10.
        float s = std::min(sx, sy);
        float xs[4] = {r.x, r.x + b.x * s, r.xMax() - b.z * s, r.xMax()};
        float ys[4] = {r.y, r.y + b.y * s, r.yMax() - b.w * s, r.yMax()};
        float tw = static_cast<float>(sprite->texture ? sprite->texture->width() : 1);
        float th = static_cast<float>(sprite->texture ? sprite->texture->height() : 1);
        // Texture cuts use the full border size, so shrunken borders still show their whole
        // artwork.
        float us[4] = {uv.x, uv.x + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
        float vs[4] = {uv.y, uv.y + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Skips empty cells, such as the middle column when the borders use up the whole
                // width.
                if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
                list.AddRect(rt.screenMatrix(), Rect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]),
                             Rect(us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]), tex, c);
            }
        return;
    }
    // Also takes a sliced image without a sprite or borders, and a completely filled one.
    if (type != Type::Filled || fillAmount >= 1.0f) {
        list.AddRect(rt.screenMatrix(), r, uv, tex, c);
        return;
    }
    float f = Mathf::Clamp01(fillAmount);
    if (f <= 0.0f) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        bool horiz = fillMethod == FillMethod::Horizontal;
        bool fromMax = fillOrigin == 1;
        // Position and texture are cropped by the same share, so a partial fill uncovers the
        // picture instead of squeezing it.
        Rect fr = r, fu = uv;
        if (horiz) {
            fr.width = r.width * f;
            fu.width = uv.width * f;
            if (fromMax) {
                fr.x = r.xMax() - fr.width;
                fu.x = uv.xMax() - fu.width;
            }
        } else {
            fr.height = r.height * f;
            fu.height = uv.height * f;
            if (fromMax) {
                fr.y = r.yMax() - fr.height;
                fu.y = uv.yMax() - fu.height;
            }
        }
        list.AddRect(rt.screenMatrix(), fr, fu, tex, c);
        return;
    }
    // Radial: wedges from the centre, starting at the origin side and turning clockwise (or not).
    const int segments = 48;
    Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    float start = 180.0f - 90.0f * fillOrigin;  // degrees clockwise from +Y: bottom, right, top, left
    float sweep = 360.0f * f;
    // Follows a ray from the centre to the rectangle's edge. In a 100 by 60 rectangle at 45
    // degrees, the top is met first, at 30 right and 30 up.
    auto pointAt = [&](float deg) {
        float a = deg * Mathf::Deg2Rad;
        float dx = std::sin(a), dy = std::cos(a);
        float hw = r.width / 2, hh = r.height / 2;
        float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f,
                           std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
        return Vector2{centre.x + dx * t, centre.y + dy * t};
    };
    auto toScreen = [&](Vector2 p) {
        Vector3 w = rt.screenMatrix().MultiplyPoint3x4({p.x, p.y, 0});
        return Vector2{w.x, w.y};
    };
    auto uvOf = [&](Vector2 p) {
        return Vector2{uv.x + uv.width * (r.width > 0 ? (p.x - r.x) / r.width : 0),
                       uv.y + uv.height * (r.height > 0 ? (p.y - r.y) / r.height : 0)};
    };
    // The wedge count follows the fill: a quarter gives 12 wedges of 7.5 degrees, and a tiny fill
    // still gets one.
    int n = std::max(1, static_cast<int>(std::ceil(segments * f)));
    for (int i = 0; i < n; ++i) {
        float d0 = sweep * i / n, d1 = sweep * (i + 1) / n;
        float a0 = fillClockwise ? start + d0 : start - d0;
        float a1 = fillClockwise ? start + d1 : start - d1;
        Vector2 p0 = pointAt(a0), p1 = pointAt(a1);
        // The list takes four corners, so the centre is given twice and the quad collapses into a
        // triangle.
        Vector2 pos[4] = {toScreen(centre), toScreen(centre), toScreen(p0), toScreen(p1)};
        Vector2 uvs[4] = {uvOf(centre), uvOf(centre), uvOf(p0), uvOf(p1)};
        list.Add(tex, pos, uvs, c);
    }
}

}  // namespace qv
