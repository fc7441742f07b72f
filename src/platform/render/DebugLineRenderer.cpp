/*
 * Turns the frame's debug segments into one vertex buffer and draws them with a single call.
 * Initialize must succeed first, as it builds the program and the vertex array; Draw then refills
 * the buffer each time. Draw sets the GL state it needs and afterwards turns blending off and
 * depth writes on again.
 */
#include "platform/render/DebugLineRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/render/DebugLines.h"

namespace qv {
namespace {
// The nudge runs along the line of sight, so it changes depth but not the place on screen: a point
// 10 units away moves 0.02 units.
const char* kLineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec4 vColor;
void main() {
    vColor = aColor;
    // Outlines often lie on the surface they outline: a nudge towards the eye keeps them in front of it.
    vec3 p = aPos + (uCamPos - aPos) * 0.002;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
// Premultiplied output, blended with ONE, ONE_MINUS_SRC_ALPHA like the rest of the renderer.
void main() { fragColor = vec4(vColor.rgb * vColor.a, vColor.a); }
)";

// Three floats of position and four of colour; the attribute offsets and the order in Draw's
// vertex lambda must match.
constexpr int kFloatsPerVertex = 7;
}  // namespace

DebugLineRenderer::~DebugLineRenderer() {
    // GL calls need a current context, so without one nothing is deleted here.
    if (!SDL_GL_GetCurrentContext()) return;
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool DebugLineRenderer::Initialize(GLSLDialect dialect, std::string* error) {
    if (!program_.Build(kLineVertex, kLineFragment, dialect, error)) return false;
    // A repeated Initialize rebuilds the program but keeps the existing array and buffer.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

int DebugLineRenderer::Draw(const Matrix4x4& viewProj, Vector3 cameraPosition) {
    const auto& lines = DebugLines::lines();
    if (lines.empty() || !vao_) return 0;
    vertices_.clear();
    // Two vertices a line: ten lines make 20 vertices and 140 floats.
    vertices_.reserve(lines.size() * 2 * kFloatsPerVertex);
    auto vertex = [&](Vector3 p, Color c) {
        vertices_.insert(vertices_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
    };
    for (const auto& l : lines) {
        vertex(l.from, l.color);
        vertex(l.to, l.color);
    }
    program_.Use();
    if (int loc = program_.Uniform("uViewProj"); loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, viewProj.m);
    glUniform3f(program_.Uniform("uCamPos"), cameraPosition.x, cameraPosition.y, cameraPosition.z);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Lines are tested against the scene's depth but leave it unchanged, so they cannot hide what
    // is drawn later.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return 1;
}

}  // namespace qv
