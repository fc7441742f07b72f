/*
 * Turns a string into a texture in two steps: WrapLines splits it into lines that fit a width, and
 * Render draws those lines into one image, spaced by LineAdvance. Both steps need the same font
 * and pixel size, or the widths measured will not be the widths drawn. Nothing is kept between
 * calls.
 */
#include "platform/ui/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/Texture.h"
#include "platform/ui/Font.h"

namespace qv {
namespace {
// Length in bytes of the UTF-8 sequence starting with `c`.
size_t SeqLen(unsigned char c) {
    // The leading bits give the length: 0xE2 >> 4 is 14, so three bytes. A stray continuation byte
    // counts as one, so a loop over broken text still moves on.
    if (c < 0x80) return 1;
    if ((c >> 5) == 6) return 2;
    if ((c >> 4) == 14) return 3;
    if ((c >> 3) == 30) return 4;
    return 1;
}

// Fills up `current` character by character and pushes it whenever the next one would not fit. The
// last piece stays in `current`, unpushed, so the words that follow can join it. An empty line
// takes any character, so one wider than maxWidth still gets a line of its own.
void BreakLongWord(Font& font, const std::string& word, int px, float maxWidth, std::vector<std::string>& out,
                   std::string& current) {
    for (size_t i = 0; i < word.size();) {
        // A sequence cut short at the end of the word is clamped to the bytes left.
        size_t n = std::min(SeqLen(static_cast<unsigned char>(word[i])), word.size() - i);
        std::string trial = current + word.substr(i, n);
        if (!current.empty() && font.MeasureWidth(trial, px) > maxWidth) {
            out.push_back(current);
            current = word.substr(i, n);
        } else {
            current = trial;
        }
        i += n;
    }
}
}  // namespace

int TextRasterizer::LineAdvance(Font& font, int px, float lineSpacing) {
    return static_cast<int>(std::lround(font.LineHeight(px) * lineSpacing));
}

std::vector<std::string> TextRasterizer::WrapLines(Font& font, const std::string& text, int px,
                                                   float maxWidth) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Text with "\r\n" line ends would otherwise keep the '\r' as a character to measure and
        // draw.
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (maxWidth <= 0 || font.MeasureWidth(para, px) <= maxWidth) {
            out.push_back(para);
        } else {
            std::string current;
            size_t i = 0;
            // `<=` lets a trailing space yield one last empty word; substr at size() is valid and
            // returns "".
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string trial = current;
                if (!trial.empty()) trial += ' ';
                trial += word;
                if (font.MeasureWidth(trial, px) <= maxWidth) {
                    current = trial;
                } else if (font.MeasureWidth(word, px) > maxWidth) {
                    // A word too long for any line starts on the current line, after a space, and
                    // does not open a new one.
                    if (!current.empty()) current += " ";
                    BreakLongWord(font, word, px, maxWidth, out, current);
                } else {
                    if (!current.empty()) out.push_back(current);
                    current = word;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            out.push_back(current);
        }
        // Checked after the push, so empty text gives one empty line and text ending in '\n' gives
        // an empty last line.
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

std::shared_ptr<Texture> TextRasterizer::Render(Font& font, const std::vector<std::string>& lines, int px,
                                                float lineSpacing, int align) {
    TTF_Font* f = font.At(px);
    if (!f || lines.empty()) return nullptr;
    // At least one pixel, so that a zero or negative spacing cannot give a negative row below.
    int advance = std::max(1, LineAdvance(font, px, lineSpacing));
    int lineH = TTF_FontHeight(f);
    std::vector<SDL_Surface*> surfaces;
    int width = 1;
    for (const auto& l : lines) {
        SDL_Surface* s = font.RenderLine(l, px);
        // Null surfaces are stored too, because the index sets the line's vertical position.
        surfaces.push_back(s);
        if (s) width = std::max(width, s->w);
    }
    // Three lines with an advance of 20 and a font height of 24 need 20 * 2 + 24 = 64 rows.
    int height = std::max(1, advance * static_cast<int>(lines.size() - 1) + lineH);
    auto tex = std::make_shared<Texture>(width, height, Color(1, 1, 1, 0));
    tex->mipmaps = false;
    tex->wrapMode = TextureWrapMode::Clamp;
    auto& px8 = tex->pixels();
    for (size_t i = 0; i < surfaces.size(); ++i) {
        SDL_Surface* s = surfaces[i];
        if (!s) continue;
        // With a width of 100 and a line of 60, x0 is 0, 20 or 40.
        int x0 = align == 0 ? 0 : (align == 1 ? (width - s->w) / 2 : width - s->w);
        int y0 = static_cast<int>(i) * advance;
        SDL_LockSurface(s);
        for (int y = 0; y < s->h && y0 + y < height; ++y) {
            // Rows are stepped by pitch, which may be larger than the visible width. The copy
            // relies on four-byte pixels with alpha in the last byte.
            const uint8_t* src =
                static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
            uint8_t* dst = px8.data() + (static_cast<size_t>(y0 + y) * width + x0) * 4;
            for (int x = 0; x < s->w; ++x) {
                // Keep the alpha at its strongest where glyph boxes of neighbouring lines overlap.
                dst[x * 4 + 3] = std::max(dst[x * 4 + 3], src[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    }
    tex->Apply();
    return tex;
}

}  // namespace qv
