#pragma once
// A TrueType font file, opened at each pixel size it is asked for. Measuring needs no display.
// Characters the font lacks are taken from fallback fonts (the Noto families for other scripts, when
// installed), so texts in any of the game's languages show their letters.
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace qv {

enum class FontStyle { Normal, Bold };

class Font {
public:
    ~Font();
    // Null when the file cannot be opened as a font.
    static std::shared_ptr<Font> Load(const std::string& path);
    // The packaged DejaVu Sans (regular or bold).
    static std::shared_ptr<Font> Default(FontStyle style = FontStyle::Normal);

    // The font at a pixel size (cached); null when unavailable.
    TTF_Font* At(int pixelSize);
    // Width in pixels of a UTF-8 string at a pixel size.
    int MeasureWidth(const std::string& utf8, int pixelSize);
    int LineHeight(int pixelSize);
    // One line in white with coverage in alpha (RGBA32), fallback fonts included; null for an empty line.
    // `ascent`, when given, receives the line's baseline (pixels from its top): a line drawn in a fallback
    // font with taller glyphs (Arabic, say) sits lower than one in this font.
    SDL_Surface* RenderLine(const std::string& utf8, int pixelSize, int* ascent = nullptr);
    // Whether this font itself has a glyph for the code point.
    bool HasGlyph(unsigned codepoint, int pixelSize);

    // Fonts tried, in order, for characters a font lacks.
    static const std::vector<std::shared_ptr<Font>>& Fallbacks();
    const std::string& path() const { return path_; }

private:
    struct Run {
        Font* font;
        std::string text;
    };
    std::vector<Run> Runs(const std::string& utf8, int pixelSize);
    std::string path_;
    std::map<int, TTF_Font*> sizes_;
};

}  // namespace qv
