/*
 * Measures and draws single lines of UTF-8 text, switching fonts where one lacks the characters.
 * Runs decodes the text and cuts it into stretches that share a font; MeasureWidth adds up their
 * widths and RenderLine joins their images on one baseline. Both go through Runs, so they split a
 * line the same way. At opens a font size on demand and keeps it until the Font is destroyed, and
 * Fallbacks supplies the shared list of substitute fonts.
 */
#include "platform/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/Log.h"

namespace qv {
namespace {
// Starts the library on first need, so callers need no set-up step; a failed start is tried again
// on the next call.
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
    // The packaged copy wins. The system path is returned without a check, so a font missing in
    // both places shows up as a failed Load.
    if (std::filesystem::exists(packaged)) return packaged.string();
    std::filesystem::path system = std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file;
    return system.string();
}
}  // namespace

Font::~Font() {
    // Fonts held in static variables can outlive the library's shutdown, and closing a font after
    // that is not allowed.
    if (!TTF_WasInit()) return;
    for (auto& [size, f] : sizes_)
        if (f) TTF_CloseFont(f);
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
    if (!EnsureTTF()) return nullptr;
    // Opening at one size proves that the file is a usable font; the handle is kept as the cached
    // size 16.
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
    // A failed load leaves the slot null, so the next call tries again.
    if (!slot) slot = Load(FindFontFile(style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"));
    return slot;
}

TTF_Font* Font::At(int pixelSize) {
    // Sizes are limited to 1 to 512 before the lookup, so 0 and -5 share the entry for 1.
    if (pixelSize < 1) pixelSize = 1;
    if (pixelSize > 512) pixelSize = 512;
    auto it = sizes_.find(pixelSize);
    if (it != sizes_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path_.c_str(), pixelSize);
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        // Fonts of one script are shaped as that script (joined Arabic letters, Indic conjuncts).
        static const struct {
            const char* family;
            const char* script;
            bool rtl;
        } scripts[] = {{"Arabic", "Arab", true},   {"Hebrew", "Hebr", true},    {"Devanagari", "Deva", false},
                       {"Bengali", "Beng", false}, {"Tamil", "Taml", false},    {"Telugu", "Telu", false},
                       {"Thai", "Thai", false},    {"Gujarati", "Gujr", false}, {"Gurmukhi", "Guru", false},
                       {"Kannada", "Knda", false}, {"Malayalam", "Mlym", false}};
        // The script is chosen by a name found in the path: NotoSansDevanagari-Regular.ttf is
        // shaped as Deva. Only Arabic and Hebrew also change the direction.
        for (auto& sc : scripts)
            if (path_.find(sc.family) != std::string::npos) {
                TTF_SetFontScriptName(f, sc.script);
                if (sc.rtl) TTF_SetFontDirection(f, TTF_DIRECTION_RTL);
            }
    }
    // A failed open is stored as null too, so that size is not tried again; callers must handle
    // null.
    sizes_[pixelSize] = f;
    return f;
}

bool Font::HasGlyph(unsigned cp, int pixelSize) {
    TTF_Font* f = At(pixelSize);
    return f && TTF_GlyphIsProvided32(f, cp);
}

const std::vector<std::shared_ptr<Font>>& Font::Fallbacks() {
    // Built once, on first use, so fonts installed later are not noticed. The list also keeps the
    // fonts alive, which lets runs hold plain pointers to them.
    static std::vector<std::shared_ptr<Font>> list = [] {
        std::vector<std::shared_ptr<Font>> out;
        const char* names[] = {
            "NotoSans-Regular.ttf", "NotoSansDevanagari-Regular.ttf", "NotoSansArabic-Regular.ttf",
            "NotoSansBengali-Regular.ttf", "NotoSansTamil-Regular.ttf", "NotoSansTelugu-Regular.ttf",
            "NotoSansThai-Regular.ttf", "NotoSansHebrew-Regular.ttf", "NotoSansGujarati-Regular.ttf",
            "NotoSansGurmukhi-Regular.ttf", "NotoSansKannada-Regular.ttf", "NotoSansMalayalam-Regular.ttf",
            "NotoSansArmenian-Regular.ttf", "NotoSansGeorgian-Regular.ttf", "NotoSansSymbols2-Regular.ttf",
            // Chinese, Japanese and Korean (fonts-noto-cjk; the collection's first face).
            "NotoSansCJK-Regular.ttc"};
        for (const char* n : names)
            for (const char* dir : {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/opentype/noto",
                                    QUORVANTA_ASSETS_DIR "/fonts"}) {
                std::filesystem::path p = std::filesystem::path(dir) / n;
                if (!std::filesystem::exists(p)) continue;
                if (auto f = Load(p.string())) out.push_back(f);
                // The first directory that has the file settles it, even if loading it failed; the
                // later directories are not tried.
                break;
            }
        return out;
    }();
    return list;
}

namespace {
// Decodes one UTF-8 sequence at s[i]; advances i. Malformed bytes read as U+FFFD.
unsigned NextCodepoint(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes, read from the lead byte's high bits; -1 for a byte that
    // cannot start a sequence.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the string uses up one byte only, so decoding always moves
    // forward.
    if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) {
        ++i;
        return n == 0 ? c : 0xFFFD;
    }
    // Keeps the payload bits of the lead byte. For C3 A9, n is 1: C3 & 1F gives 3, then 3 << 6 |
    // 29 gives U+00E9.
    unsigned cp = n == 0 ? c : (c & (0x3F >> n));
    for (int k = 1; k <= n; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) {
            // Skips the bytes accepted so far but not the offending one, which may start a
            // character of its own.
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += n + 1;
    return cp;
}
}  // namespace

namespace {
bool IsRightToLeft(unsigned cp) {
    return (cp >= 0x590 && cp < 0x900) || (cp >= 0xFB1D && cp < 0xFE00) || (cp >= 0xFE70 && cp < 0xFF00);
}
// Letters of any script count as strong; digits, spaces and punctuation below U+00C0 do not.
bool IsStrong(unsigned cp) {
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || cp >= 0xC0;
}
// The first strong letter decides; a line of digits and punctuation alone counts as left to right.
bool StartsRightToLeft(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        unsigned cp = NextCodepoint(utf8, i);
        if (IsStrong(cp)) return IsRightToLeft(cp);
    }
    return false;
}
}  // namespace

// Runs come out in text order, and their texts joined give back the input bytes, malformed ones
// included. With a fallback for Arabic, "a <Arabic> b" becomes "a ", "<Arabic> " and "b".
std::vector<Font::Run> Font::Runs(const std::string& utf8, int pixelSize) {
    std::vector<Run> runs;
    for (size_t i = 0; i < utf8.size();) {
        size_t start = i;
        unsigned cp = NextCodepoint(utf8, i);
        Font* use = this;
        // Spaces and marks stay with the run they are in; other characters go to the first font that has
        // them.
        bool neutral = cp == ' ' || (cp >= 0x300 && cp < 0x370) || cp == 0x200C || cp == 0x200D;
        // Right-to-left scripts always go to their own font, which is shaped right to left.
        bool arabic = (cp >= 0x600 && cp < 0x700) || (cp >= 0x750 && cp < 0x780) ||
                      (cp >= 0x8A0 && cp < 0x900) || (cp >= 0xFB50 && cp < 0xFE00) ||
                      (cp >= 0xFE70 && cp < 0xFF00);
        bool hebrew = (cp >= 0x590 && cp < 0x600) || (cp >= 0xFB1D && cp < 0xFB50);
        Font* scriptFont = nullptr;
        // Looks for the script's font by name first, even if this font has the glyph. Without one,
        // the general search below applies.
        if (arabic || hebrew)
            for (auto& fb : Fallbacks())
                if (fb->path().find(arabic ? "Arabic" : "Hebrew") != std::string::npos &&
                    fb->HasGlyph(cp, pixelSize)) {
                    scriptFont = fb.get();
                    break;
                }
        if (scriptFont) {
            use = scriptFont;
        } else if (!neutral && !HasGlyph(cp, pixelSize)) {
            // If no fallback has the character either, it stays with this font.
            for (auto& fb : Fallbacks())
                if (fb.get() != this && fb->HasGlyph(cp, pixelSize)) {
                    use = fb.get();
                    break;
                }
        }
        // A neutral character at the very start has no run to join and opens one in this font.
        if (neutral && !runs.empty()) use = runs.back().font;
        if (runs.empty() || runs.back().font != use) runs.push_back({use, ""});
        runs.back().text.append(utf8, start, i - start);
    }
    return runs;
}

int Font::MeasureWidth(const std::string& utf8, int pixelSize) {
    if (utf8.empty()) return 0;
    int total = 0;
    for (auto& r : Runs(utf8, pixelSize)) {
        TTF_Font* f = r.font->At(pixelSize);
        int w = 0, h = 0;
        // A run that cannot be measured adds nothing, just as RenderLine leaves out a run it
        // cannot draw.
        if (f && TTF_SizeUTF8(f, r.text.c_str(), &w, &h) == 0) total += w;
    }
    return total;
}

// The caller owns the returned surface and must free it. When null is returned, ascentOut is left
// untouched.
SDL_Surface* Font::RenderLine(const std::string& utf8, int pixelSize, int* ascentOut) {
    if (utf8.empty()) return nullptr;
    struct Piece {
        SDL_Surface* s;
        int ascent;
    };
    std::vector<Piece> pieces;
    int width = 0, ascent = 0, descent = 0;
    for (auto& r : Runs(utf8, pixelSize)) {
        TTF_Font* f = r.font->At(pixelSize);
        if (!f) continue;
        SDL_Surface* raw = TTF_RenderUTF8_Blended(f, r.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!raw) continue;
        // Converts to one fixed byte order, so a single piece can be returned as it is and several
        // can be copied together.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!s) continue;
        int a = TTF_FontAscent(f);
        pieces.push_back({s, a});
        width += s->w;
        ascent = std::max(ascent, a);
        // Ascent and descent are maximised separately. Pieces of ascent 15 and height 19, and
        // ascent 20 and height 26, give 20 + 6 = 26 rows, with the first piece starting at row 5.
        descent = std::max(descent, s->h - a);
    }
    if (pieces.empty()) return nullptr;
    if (ascentOut) *ascentOut = ascent;
    if (pieces.size() == 1) return pieces[0].s;
    // A line whose first letter is of a right-to-left script reads from the right: its runs (each shaped in
    // its own direction) are laid out from right to left, so "500 <Arabic>" shows the number on the right.
    if (StartsRightToLeft(utf8)) std::reverse(pieces.begin(), pieces.end());
    // Pieces of several fonts share one baseline.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, ascent + descent, 32, SDL_PIXELFORMAT_RGBA32);
    // Transparent but white, so uncovered pixels have the same colour as the glyphs and differ
    // only in alpha.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    int x = 0;
    for (auto& p : pieces) {
        // Without blending, the blit copies alpha unchanged instead of mixing it with the empty
        // background.
        SDL_SetSurfaceBlendMode(p.s, SDL_BLENDMODE_NONE);
        SDL_Rect dst{x, ascent - p.ascent, p.s->w, p.s->h};
        SDL_BlitSurface(p.s, nullptr, out, &dst);
        x += p.s->w;
        SDL_FreeSurface(p.s);
    }
    return out;
}

int Font::LineHeight(int pixelSize) {
    TTF_Font* f = At(pixelSize);
    // Only this font's spacing counts, not that of the fallbacks; without a usable font the pixel
    // size itself serves.
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

}  // namespace qv
