#pragma once
// Draws the frame's DebugLines as GL lines with a camera's view-projection, depth-tested against the
// scene already in the depth buffer. Used by SceneRenderer; needs a current GL context.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ShaderProgram.h"

namespace qv {

class DebugLineRenderer {
public:
    ~DebugLineRenderer();
    bool Initialize(GLSLDialect dialect, std::string* error);
    // Draws the current DebugLines; the number of draw calls made (0 when there are none).
    int Draw(const Matrix4x4& viewProj, Vector3 cameraPosition);

private:
    ShaderProgram program_;
    unsigned vao_ = 0, vbo_ = 0;
    std::vector<float> vertices_;
};

}  // namespace qv
