#pragma once
// An RGBA8 image with pixels on the CPU side and, once drawn, a GL texture. Loading and pixel work need no
// display; the GL upload happens lazily when a renderer first binds it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace qv {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture {
public:
    Texture() = default;
    Texture(int width, int height, Color fill = Color::white());
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // PNG or JPEG (anything SDL_image reads). Null when the file or bytes are not an image.
    static std::shared_ptr<Texture> FromFile(const std::string& path);
    static std::shared_ptr<Texture> FromBytes(const std::vector<uint8_t>& bytes);
    static std::shared_ptr<Texture> FromBytes(const uint8_t* data, size_t size);
    // A 1x1 white texture, used when a material or image has none.
    static std::shared_ptr<Texture> White();

    // Replaces the image with encoded bytes; false (image unchanged) when they are not an image.
    bool LoadImage(const std::vector<uint8_t>& bytes);
    // Replaces every pixel (rows from the top, RGBA8, width*height*4 bytes); resizes when needed. Used for
    // video frames: the next draw uploads the new pixels.
    void SetPixels(int width, int height, const uint8_t* rgba);
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    // Marks the CPU pixels as changed after direct edits of pixels().
    void Apply() { ++revision_; }

    int width() const { return width_; }
    int height() const { return height_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    unsigned revision() const { return revision_; }
    // The smallest alpha of any pixel (0 to 255; 0 for an empty image): at or above it every filtered
    // sample lies. Kept until the pixels change.
    int minAlpha() const;

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    bool mipmaps = true;
    std::string name;

    // The GL texture, uploaded (again) when the pixels changed. Needs a current GL context.
    unsigned GLHandle();
    // Forgets the GL object without deleting it (the context is gone).
    void ReleaseGL();

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    unsigned revision_ = 1;
    mutable unsigned minAlphaRevision_ = 0;
    mutable int minAlpha_ = 0;
    unsigned uploadedRevision_ = 0;
    unsigned gl_ = 0;
    int glWidth_ = 0, glHeight_ = 0;
    unsigned glGeneration_ = 0;
};

}  // namespace qv
