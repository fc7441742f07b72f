#pragma once
// Draws textured, tinted quads in screen pixels (origin bottom-left) with optional clip rectangles, in
// batches of consecutive quads that share a texture and a clip. Used for the user interface.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ShaderProgram.h"

namespace qv {

class Texture;

class QuadBatch {
public:
    ~QuadBatch();
    bool Initialize(GLSLDialect dialect, std::string* error);
    void Begin(int width, int height);
    void Add(Texture* texture, const Vector2 pos[4], const Vector2 uv[4], Color color,
             const std::optional<Rect>& clip);
    void End();
    int drawCalls() const { return drawCalls_; }

private:
    void Flush();
    ShaderProgram program_;
    unsigned vao_ = 0, vbo_ = 0;
    std::vector<float> vertices_;
    Texture* texture_ = nullptr;
    std::optional<Rect> clip_;
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0;
};

}  // namespace qv
