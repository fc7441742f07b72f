#pragma once
// What a canvas draws, as textured quads in screen pixels with clip rectangles; the window's renderer turns
// the list into GL draws. Built headless too (tests inspect it).
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.h"

namespace qv {

class Texture;

struct UIQuad {
    std::shared_ptr<Texture> texture;  // null: plain colour
    Vector2 pos[4];                    // screen pixels: bottom-left, top-left, top-right, bottom-right
    Vector2 uv[4];
    Color color;
    std::optional<Rect> clip;  // screen pixels
};

class UIDrawList {
public:
    std::vector<UIQuad> quads;
    std::optional<Rect> clip;  // applied to quads added now
    void Add(std::shared_ptr<Texture> tex, const Vector2 pos[4], const Vector2 uv[4], Color c);
    // A quad of a local rectangle through a matrix (local canvas units -> screen).
    void AddRect(const Matrix4x4& m, Rect local, Rect uv, std::shared_ptr<Texture> tex, Color c);
    void Clear() {
        quads.clear();
        clip.reset();
    }

    // Every active canvas, bottom-most first.
    static void Build(UIDrawList& out);
};

}  // namespace qv
