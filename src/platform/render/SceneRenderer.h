#pragma once
// Draws the 3D scene with GL: the main camera's view of every renderable, lit by the main light with a
// shadow map, ambient light and fog, opaque surfaces first and blended ones back to front, then the
// frame's DebugLines (which it clears). Needs a current GL 3.3 core (or GLES 3) context.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/DebugLineRenderer.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/ShaderProgram.h"

namespace qv {

class Camera;
class Texture;

struct RenderStats {
    int drawCalls = 0;
    int shadowCasters = 0;
    int triangles = 0;
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    bool Initialize(GLSLDialect dialect, std::string* error);
    // Renders into the current framebuffer of the given size.
    void Render(int width, int height);
    const RenderStats& stats() const { return stats_; }
    int shadowMapSize = 2048;

private:
    void RenderShadows(const Camera& cam, Matrix4x4& lightViewProj);
    void DrawSky(const Camera& cam);
    ShaderProgram lit_, depth_, sky_;
    DebugLineRenderer lines_;
    RenderQueue queue_;
    RenderStats stats_;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowAllocated_ = 0;
    unsigned skyVao_ = 0, skyVbo_ = 0;
    bool ready_ = false;
};

}  // namespace qv
