#pragma once
// A TrueType font file, opened at each pixel size it is asked for. Measuring needs no display.
#include <map>
#include <memory>
#include <string>

typedef struct _TTF_Font TTF_Font;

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
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::map<int, TTF_Font*> sizes_;
};

}  // namespace qv
