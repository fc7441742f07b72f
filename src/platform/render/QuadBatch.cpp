/*
 * Collects quads as loose triangles on the CPU and sends them to GL in as few draws as their order
 * allows. Begin sets the GL state and empties the batch, Add appends six vertices a quad, and a
 * change of texture or clip, or End, flushes what has gathered. Initialize must have succeeded
 * first, with the GL context current.
 */
#include "platform/render/QuadBatch.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>

#include "platform/render/GLContext.h"
#include "platform/render/Shaders.h"
#include "platform/render/Texture.h"

namespace qv {

QuadBatch::~QuadBatch() {
    // GL calls need a current context; without one the buffers are not deleted here.
    if (!SDL_GL_GetCurrentContext()) return;
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool QuadBatch::Initialize(GLSLDialect dialect, std::string* error) {
    if (!program_.Build(Shaders::kQuadVertex, Shaders::kQuadFragment, dialect, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // x, y, alpha | r, g, b | u, v
    SetEightFloatVertexLayout();
    glBindVertexArray(0);
    return true;
}

void QuadBatch::Begin(int width, int height) {
    width_ = width;
    height_ = height;
    drawCalls_ = 0;
    vertices_.clear();
    texture_ = nullptr;
    clip_.reset();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(program_.Uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
}

void QuadBatch::Add(Texture* texture, const Vector2 pos[4], const Vector2 uv[4], Color c,
                    const std::optional<Rect>& clip) {
    if (!texture) texture = Texture::White().get();
    if (texture != texture_ || clip != clip_) {
        // Draw the gathered quads before the new texture and clip replace theirs, since Flush
        // reads both members.
        Flush();
        texture_ = texture;
        clip_ = clip;
    }
    // The two triangles share the diagonal 0-2, so the four corners must run round the outline.
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order)
        vertices_.insert(vertices_.end(), {pos[i].x, pos[i].y, c.a, c.r, c.g, c.b, uv[i].x, uv[i].y});
}

void QuadBatch::Flush() {
    // Nothing gathered, as on the first Add after Begin: no draw is made or counted.
    if (vertices_.empty() || !texture_) return;
    if (clip_) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<int>(std::floor(clip_->x)), static_cast<int>(std::floor(clip_->y)),
                  static_cast<int>(std::ceil(clip_->width)), static_cast<int>(std::ceil(clip_->height)));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, texture_->GLHandle());
    program_.Use();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    // Eight floats a vertex: two quads give 96 floats, so 12 vertices.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / 8));
    ++drawCalls_;
    vertices_.clear();
}

void QuadBatch::End() {
    Flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace qv
