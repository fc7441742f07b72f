/*
 * Decodes images into RGBA8 pixels held on the CPU and copies them to GL when a handle is asked
 * for. CPU rows run from the top, while SetPixel and GetPixel count y from the bottom and the
 * upload flips the rows. A revision counter ties it together: changed pixels raise it, and
 * GLHandle and minAlpha redo their work when their remembered revision differs. The CPU pixels are
 * kept after the upload, so a texture can be rebuilt in a new GL context.
 */
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/GLContext.h"

namespace qv {
namespace {
// Writes the outputs only once decoding and conversion have succeeded; rows come out from the top
// and tightly packed.
bool Decode(const uint8_t* data, size_t size, int& w, int& h, std::vector<uint8_t>& out) {
    if (!data || size == 0) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    // The 1 makes SDL_image close the stream, on failure too, so it must not be closed again here.
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return false;
    w = rgba->w;
    h = rgba->h;
    out.resize(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(rgba);
    // A surface row may be padded to its pitch, so rows are copied one by one into the packed
    // buffer.
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * w * 4,
                    static_cast<uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}
// Clamps first, then rounds to the nearest step: 0.5 gives 127.5 and so 128.
uint8_t To8(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Texture::Texture(int width, int height, Color fill)
    : width_(std::max(0, width)), height_(std::max(0, height)) {
    pixels_.resize(static_cast<size_t>(width_) * height_ * 4);
    uint8_t c[4] = {To8(fill.r), To8(fill.g), To8(fill.b), To8(fill.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], c, 4);
}

// A handle from another generation must not be deleted: in the new context the same number may
// name a different texture.
Texture::~Texture() {
    // The GL object goes with the context; deleting needs it current, which the renderer ensures.
    if (gl_ && glGeneration_ == GLContext::generation() && SDL_GL_GetCurrentContext())
        glDeleteTextures(1, &gl_);
}

std::shared_ptr<Texture> Texture::FromBytes(const uint8_t* data, size_t size) {
    auto t = std::make_shared<Texture>();
    if (!Decode(data, size, t->width_, t->height_, t->pixels_)) return nullptr;
    return t;
}

std::shared_ptr<Texture> Texture::FromBytes(const std::vector<uint8_t>& bytes) {
    return FromBytes(bytes.data(), bytes.size());
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    auto t = std::make_shared<Texture>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(t->pixels_.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    t->name = path;
    return t;
}

// One instance is shared by all callers, so editing its pixels or settings would show wherever it
// is used.
std::shared_ptr<Texture> Texture::White() {
    static std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1, Color::white());
        t->mipmaps = false;
        return t;
    }();
    return white;
}

// Decodes into locals so that a failure leaves the current image and revision untouched.
bool Texture::LoadImage(const std::vector<uint8_t>& bytes) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!Decode(bytes.data(), bytes.size(), w, h, px)) return false;
    width_ = w;
    height_ = h;
    pixels_ = std::move(px);
    ++revision_;
    return true;
}

// Negative sizes count as 0; rgba must hold width * height * 4 bytes and must not point into this
// texture's own pixels.
void Texture::SetPixels(int width, int height, const uint8_t* rgba) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(rgba, rgba + static_cast<size_t>(width_) * height_ * 4);
    ++revision_;
}

// Pixel coordinates follow the engine's textures: (0, 0) is the bottom-left pixel.
void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Turns the bottom-based y into a top-based row: in a 4 by 3 texture, (1, 0) is in row 2, at
    // byte (2 * 4 + 1) * 4 = 36.
    size_t i = (static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4;
    // The revision stays as it is, so many edits can share one upload; call Apply after the last
    // one.
    pixels_[i] = To8(c.r);
    pixels_[i + 1] = To8(c.g);
    pixels_[i + 2] = To8(c.b);
    pixels_[i + 3] = To8(c.a);
}

// Coordinates outside the image read as clear instead of wrapping or clamping.
Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    size_t i = (static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4;
    return Color::FromRGBA8(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

// The remembered revision starts at 0 and the real one at 1, so the first call scans. The scan
// stops early at 0, since no alpha can be lower.
int Texture::minAlpha() const {
    if (minAlphaRevision_ == revision_) return minAlpha_;
    int least = pixels_.size() >= 4 ? 255 : 0;
    for (size_t i = 3; i < pixels_.size() && least > 0; i += 4) least = std::min<int>(least, pixels_[i]);
    minAlpha_ = least;
    minAlphaRevision_ = revision_;
    return least;
}

// Returns at once when the upload is current, without binding, so callers must bind the handle
// themselves. Filter, wrap and mipmap settings are read only during an upload; after changing them
// on an uploaded texture, call Apply.
unsigned Texture::GLHandle() {
    if (gl_ && glGeneration_ != GLContext::generation()) ReleaseGL();  // that context is gone
    if (gl_ && uploadedRevision_ == revision_) return gl_;
    if (!gl_) glGenTextures(1, &gl_);
    glBindTexture(GL_TEXTURE_2D, gl_);
    // GL's first row is the bottom one: upload the rows bottom first. The GL copy has its colours
    // multiplied by alpha, so that filtering never mixes in the colour of transparent pixels (no dark fringes
    // around icons); every shader treats textures as premultiplied.
    std::vector<uint8_t> flipped(pixels_.size());
    size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(flipped.data() + static_cast<size_t>(y) * row,
                    pixels_.data() + static_cast<size_t>(height_ - 1 - y) * row, row);
    for (size_t i = 0; i + 3 < flipped.size(); i += 4) {
        unsigned a = flipped[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to the nearest value: 201 at alpha 128 is about 100.9 and becomes 101,
        // where plain division would give 100.
        flipped[i] = static_cast<uint8_t>((flipped[i] * a + 127) / 255);
        flipped[i + 1] = static_cast<uint8_t>((flipped[i + 1] * a + 127) / 255);
        flipped[i + 2] = static_cast<uint8_t>((flipped[i + 2] * a + 127) / 255);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An unchanged size reuses the existing storage, which suits video frames; a nonzero uploaded
    // revision shows that storage was allocated.
    if (width_ == glWidth_ && height_ == glHeight_ && uploadedRevision_ != 0) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    } else {
        // An empty image still gets at least one pixel of storage, with null data because there is
        // nothing to copy.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(1, width_), std::max(1, height_), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, width_ && height_ ? flipped.data() : nullptr);
        glWidth_ = width_;
        glHeight_ = height_;
    }
    bool mip = mipmaps && width_ > 1 && height_ > 1;
    if (mip) glGenerateMipmap(GL_TEXTURE_2D);
    GLint mag = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // A mipmap filter is chosen only if the chain was generated; without one the texture would be
    // incomplete and not sample properly.
    GLint min = filterMode == FilterMode::Point ? GL_NEAREST : (mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    GLint wrap = wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    uploadedRevision_ = revision_;
    glGeneration_ = GLContext::generation();
    return gl_;
}

void Texture::ReleaseGL() {
    gl_ = 0;
    // Revisions start at 1, so 0 makes the next GLHandle upload again into a new object.
    uploadedRevision_ = 0;
    glWidth_ = glHeight_ = 0;
}

}  // namespace qv
