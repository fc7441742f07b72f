#pragma once
// Lays out UTF-8 text in lines and draws it into a white RGBA texture (glyph coverage in alpha) that a
// tint colours, for the 2D texts and the 3D texts.
#include <memory>
#include <string>
#include <vector>

namespace qv {

class Font;
class Texture;

class TextRasterizer {
public:
    // Breaks at '\n' and, when maxWidth > 0, between words (inside a word too long for a line).
    static std::vector<std::string> WrapLines(Font& font, const std::string& text, int pixelSize,
                                              float maxWidth);
    // align: 0 left, 1 centre, 2 right. Null when there is nothing to draw.
    static std::shared_ptr<Texture> Render(Font& font, const std::vector<std::string>& lines, int pixelSize,
                                           float lineSpacing, int align);
    static int LineAdvance(Font& font, int pixelSize, float lineSpacing);
};

}  // namespace qv
