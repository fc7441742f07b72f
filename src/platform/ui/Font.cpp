#include "platform/ui/Font.h"

#include <SDL_ttf.h>

#include <filesystem>

#include "platform/core/Log.h"

namespace qv {
namespace {
bool EnsureTTF() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::Write(LogLevel::Error, std::string("Font: TTF_Init failed: ") + TTF_GetError());
        return false;
    }
    return true;
}
std::string FindFontFile(const char* file) {
    std::filesystem::path packaged = std::filesystem::path(QUORVANTA_ASSETS_DIR) / "fonts" / file;
    if (std::filesystem::exists(packaged)) return packaged.string();
    std::filesystem::path system = std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file;
    return system.string();
}
}  // namespace

Font::~Font() {
    if (!TTF_WasInit()) return;
    for (auto& [size, f] : sizes_)
        if (f) TTF_CloseFont(f);
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
    if (!EnsureTTF()) return nullptr;
    TTF_Font* probe = TTF_OpenFont(path.c_str(), 16);
    if (!probe) {
        Log::Write(LogLevel::Warning, "Font: cannot open " + path + ": " + TTF_GetError());
        return nullptr;
    }
    auto f = std::shared_ptr<Font>(new Font());
    f->path_ = path;
    f->sizes_[16] = probe;
    return f;
}

std::shared_ptr<Font> Font::Default(FontStyle style) {
    static std::shared_ptr<Font> regular, bold;
    auto& slot = style == FontStyle::Bold ? bold : regular;
    if (!slot) slot = Load(FindFontFile(style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"));
    return slot;
}

TTF_Font* Font::At(int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    if (pixelSize > 512) pixelSize = 512;
    auto it = sizes_.find(pixelSize);
    if (it != sizes_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path_.c_str(), pixelSize);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    sizes_[pixelSize] = f;
    return f;
}

int Font::MeasureWidth(const std::string& utf8, int pixelSize) {
    TTF_Font* f = At(pixelSize);
    if (!f || utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

int Font::LineHeight(int pixelSize) {
    TTF_Font* f = At(pixelSize);
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

}  // namespace qv
