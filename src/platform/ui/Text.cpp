/*
 * Wraps, sizes and draws a label as one texture. Draw lets Lines choose the line breaks in canvas
 * units, rasterises those lines at the screen's pixel size, and keeps the result until its key
 * changes; the texture is then scaled back and placed by the alignment. Layout must have run, as
 * rectangle and scale come from it.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextRasterizer.h"
#include "platform/ui/UIDrawList.h"

namespace qv {
namespace {
// Takes the anchors as numbered row by row, three to a row: value 5 is column 2, row 1.
int HAlign(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
int VAlign(TextAnchor a) {
    return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower
float ScaleOf(const Matrix4x4& m) {
    return std::sqrt(m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0));
}
}  // namespace

std::shared_ptr<Font> Text::ResolvedFont() const {
    if (font) return font;
    return Font::Default(fontStyle);
}

int Text::effectiveFontSize() {
    if (!resizeTextForBestFit) return fontSize;
    auto f = ResolvedFont();
    if (!f) return fontSize;
    Rect r = rectTransform().rect();
    // Tries sizes from the largest down and returns the first that fits in both directions. The
    // minimum is returned without a test, so text may still overflow at that size. A wrap width of
    // 0 means no wrapping.
    for (int size = resizeTextMaxSize; size > resizeTextMinSize; --size) {
        float wrapW = horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0;
        auto lines = TextRasterizer::WrapLines(*f, text, size, wrapW);
        int adv = TextRasterizer::LineAdvance(*f, size, lineSpacing);
        bool fits = adv * static_cast<float>(lines.size()) <= r.height + 0.5f;
        for (auto& l : lines) fits = fits && f->MeasureWidth(l, size) <= r.width + 0.5f;
        if (fits) return size;
    }
    return resizeTextMinSize;
}

std::vector<std::string> Text::Lines() {
    auto f = ResolvedFont();
    if (!f) return {text};
    int size = effectiveFontSize();
    Rect r = rectTransform().rect();
    auto lines = TextRasterizer::WrapLines(*f, text, size,
                                           horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0);
    if (verticalOverflow == VerticalWrapMode::Truncate && lines.size() > 1) {
        int adv = std::max(1, TextRasterizer::LineAdvance(*f, size, lineSpacing));
        // Height 50 and an advance of 20 keep two lines; a rectangle too low for even one still
        // keeps the first.
        size_t fit = static_cast<size_t>(std::max(1.0f, std::floor((r.height + 0.5f) / adv)));
        if (lines.size() > fit) lines.resize(fit);
    }
    return lines;
}

float Text::preferredWidth() {
    auto f = ResolvedFont();
    if (!f) return 0;
    float w = 0;
    for (auto& l : TextRasterizer::WrapLines(*f, text, fontSize, 0))
        w = std::max(w, static_cast<float>(f->MeasureWidth(l, fontSize)));
    return w;
}

float Text::preferredHeight() {
    auto f = ResolvedFont();
    if (!f) return 0;
    Rect r = rectTransform().rect();
    auto lines = TextRasterizer::WrapLines(*f, text, fontSize,
                                           horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0);
    // Only the last line counts its full height, the others their advance: three lines with
    // advance 30 and height 28 need 88.
    return static_cast<float>(TextRasterizer::LineAdvance(*f, fontSize, lineSpacing) * (lines.size() - 1) +
                              f->LineHeight(fontSize));
}

void Text::Draw(UIDrawList& list, Color tint) {
    if (text.empty()) return;
    auto f = ResolvedFont();
    if (!f) return;
    RectTransform& rt = rectTransform();
    const Matrix4x4& m = rt.screenMatrix();
    float scale = ScaleOf(m);
    if (scale <= 1e-4f) return;
    Rect r = rt.rect();
    // Glyphs are drawn at the screen's pixel size so that they stay crisp whatever the canvas scale.
    int logical = effectiveFontSize();
    int px = std::max(1, static_cast<int>(std::lround(logical * scale)));
    auto lines = Lines();
    // Colour is left out because it is applied when the rectangle is added, so recolouring reuses
    // the texture.
    std::string key = std::to_string(px) + '|' + std::to_string(static_cast<int>(fontStyle)) + '|' +
                      std::to_string(HAlign(alignment)) + '|' + std::to_string(lineSpacing) + '|' +
                      f->path() + '|';
    // The line break keeps different splits apart: 'ab', 'c' must not share a key with 'a', 'bc'.
    for (auto& l : lines) key += l + '\n';
    if (key != cacheKey_) {
        // Re-wrap at the drawn size, so the glyph widths are the drawn ones.
        std::vector<std::string> drawn;
        for (auto& l : lines) {
            auto sub = TextRasterizer::WrapLines(
                *f, l, px, horizontalOverflow == HorizontalWrapMode::Wrap ? r.width * scale + 1 : 0);
            drawn.insert(drawn.end(), sub.begin(), sub.end());
        }
        cache_ = TextRasterizer::Render(*f, drawn, px, lineSpacing, HAlign(alignment));
        // Stored even if Render gave no texture, so a failed text is not rendered again until its
        // key changes.
        cacheKey_ = key;
    }
    if (!cache_) return;
    float w = cache_->width() / scale, h = cache_->height() / scale;
    int ha = HAlign(alignment), va = VAlign(alignment);
    float x = ha == 0 ? r.x : (ha == 1 ? r.x + (r.width - w) / 2 : r.xMax() - w);
    float y = va == 0 ? r.yMax() - h : (va == 1 ? r.y + (r.height - h) / 2 : r.y);
    // Snap to whole screen pixels when the text is not rotated, so glyphs map 1:1 onto pixels.
    if (std::fabs(m(1, 0)) < 1e-5f && std::fabs(m(0, 1)) < 1e-5f) {
        // With scale 2 and sx 10.3 the pixel error is -0.3, so x moves by -0.15 canvas units.
        float sx = m(0, 0) * x + m(0, 3), sy = m(1, 1) * y + m(1, 3);
        x += (std::round(sx) - sx) / m(0, 0);
        y += (std::round(sy) - sy) / m(1, 1);
    }
    list.AddRect(m, Rect(x, y, w, h), Rect(0, 0, 1, 1), cache_, color * tint);
}

}  // namespace qv
