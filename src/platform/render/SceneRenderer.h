#pragma once
// Draws the 3D scene with GL: the main camera's view of every renderable, lit by the main light with a
// shadow map, ambient light and fog, opaque surfaces first (front to back) and blended ones back to front,
// then the frame's DebugLines (which it clears). Renderables outside the camera's frustum are not drawn,
// and casters outside the light's box are left out of the shadow map. Draws of the same mesh and material
// go out as one instanced draw. The shadow map is kept from frame to frame: while the light's box stays put,
// only the parts where a caster moved, came or went are drawn again. Needs a current GL 3.3 core (or GLES 3)
// context.
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DebugLineRenderer.h"
#include "platform/render/Frustum.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/ShaderProgram.h"

namespace qv {

class Camera;
class Texture;

struct RenderStats {
    int drawCalls = 0;
    int shadowCasters = 0;           // instances the shadow map holds this frame
    int shadowRedrawn = 0;           // of those, instances drawn into it this frame (the rest were kept)
    int triangles = 0;               // triangles drawn in the camera's view
    int culled = 0;                  // draws outside the camera's frustum
    int instances = 0;               // draws in the camera's view
    int partlyShadowed = 0;          // groups whose shadow lookup ran only where a shadow can fall
    bool nearestPointOrder = false;  // opaque groups went out by their boxes' nearest points, not centres
};

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    bool Initialize(GLSLDialect dialect, std::string* error);
    // Renders into the current framebuffer of the given size.
    void Render(int width, int height);
    const RenderStats& stats() const { return stats_; }
    // The shadow map's size in use (set by the quality tier).
    int shadowMapSize = 2048;

    // A fixed tier, or nullopt to pick one from the frame times measured at start (frames slower than
    // `budgetMs` step the tier down). The chosen tier is published in RenderQuality::current().
    void SetShadowQuality(std::optional<ShadowQuality> fixed, double budgetMs = 1000.0 / 30);
    ShadowQuality shadowQuality() const { return tier_; }

private:
    struct ScreenRect {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        long long area() const { return empty() ? 0 : 1LL * (x1 - x0) * (y1 - y0); }
        void Add(const ScreenRect& o) {
            x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1),
            y1 = std::max(y1, o.y1);
        }
    };
    // How a group takes shadows: not at all, everywhere, or lit without the lookup and then again with it
    // only inside `shadowRect` (the part of the screen where some caster's shadow can fall on it).
    enum class ShadowPass { None, Whole, Scissored };
    struct Group {
        Mesh* mesh;
        Material* material;
        bool receiveShadows;
        float nearest;             // squared distance of its nearest instance to the camera
        int first = 0, count = 0;  // instances in the instance buffer
        int source = 0;            // opaque groups: the first of its instances in visible_
        int pass = 0;              // shadow groups: the part of the map they are drawn into
        ShadowPass shadowPass = ShadowPass::None;
        ScreenRect shadowRect;
        static Group Of(Mesh* mesh, Material* material, bool receiveShadows, float nearest, int first,
                        int count, int source = 0) {
            Group g{};
            g.mesh = mesh, g.material = material, g.receiveShadows = receiveShadows, g.nearest = nearest;
            g.first = first, g.count = count, g.source = source;
            return g;
        }
    };
    void PlanShadowLookups(const Matrix4x4& viewProj, const Matrix4x4& lightViewProj, Vector3 lightDir,
                           int width, int height, bool pruneCasters);
    void ApplyTier(ShadowQuality q);
    void AllocateShadowMap();
    Matrix4x4 LightViewProjection(const Camera& cam, const class Light& light);
    void RenderShadows(const Matrix4x4& lightViewProj);
    // A depth target at least `w` by `h` texels for drawing a part of the shadow map on its own.
    void AllocateScratch(int w, int h);
    // Compares the casters the map needs now with those it holds, and lists the parts of the map to draw
    // again (the whole map when the light's box moved or the map is new).
    void PlanShadowRedraw(const std::vector<int>& needed, const Matrix4x4& lightViewProj, int size);
    void DrawSky(const Camera& cam);
    void DrawGroup(const Group& g);
    void MeasureFrame();
    // Opaque groups go out nearest first, "near" measured to a box's centre or to its nearest point. Which
    // of the two hides more behind what went out first depends on the scene (a long ramp's centre lies far
    // off, a block round it may be the nearer by its centre and still lie behind it), so each frame's
    // fragments that pass the depth test are counted, and the order that lets fewer through is kept; the
    // other is tried again now and then. The picture is the same either way: only the shading work differs.
    enum DrawOrder { kCentreOrder, kNearestPointOrder };
    DrawOrder PickDrawOrder();
    struct OrderCount {
        long long fragments = -1;  // -1: not counted yet
        int frame = 0;             // the frame of its latest count
    };
    OrderCount orderCounts_[2];
    unsigned orderQueries_[2] = {0, 0};  // two in flight at most, read once done without waiting
    int queryOrder_[2] = {-1, -1};       // the order each query counts (-1: free)
    int frame_ = 0;
    bool countFragments_ = false;  // GL ES 3.0 counts no fragments (only whether any passed)
    ShaderProgram lit0_, lit1_, lit4_, depth_, sky_;  // lit: no shadow lookup, one or four fetches
    ShaderProgram solid0_, solid1_, solid4_;          // the same for surfaces that never cut out a pixel
    DebugLineRenderer lines_;
    RenderQueue queue_;
    RenderStats stats_;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowAllocated_ = 0;
    unsigned scratchFbo_ = 0, scratchDepth_ = 0;
    int scratchWidth_ = 0, scratchHeight_ = 0;
    std::vector<std::pair<int, int>> scratchPlaces_;  // each rectangle's corner in the scratch target
    unsigned skyVao_ = 0, skyVbo_ = 0;
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    bool ready_ = false;

    ShadowQuality tier_ = ShadowQuality::High;
    std::optional<ShadowTierPicker> picker_;
    std::optional<std::chrono::steady_clock::time_point> lastFrame_;

    // Per-frame scratch, kept to avoid reallocating.
    std::vector<Bounds> bounds_;
    std::vector<float> distances_;
    std::vector<int> visible_, casters_, blended_;
    std::vector<Bounds> casterLightBoxes_;  // casters' boxes in the light's clip space
    struct Plane {
        Vector3 normal{0, 0, 0}, point{0, 0, 0};
    };
    std::vector<Plane> casterPlanes_;  // flat casters' planes, facing the light
    std::vector<char> casterNeeded_;   // whether a caster can shadow something in view
    std::vector<Group> shadowGroups_, opaqueGroups_, blendedGroups_;

    // What the shadow map holds: each caster's mesh (and its revision) and matrix, sorted, and the texels it
    // covers; the light's matrix it was drawn with.
    struct HeldCaster {
        const Mesh* mesh;
        unsigned revision;
        Matrix4x4 model;
        ScreenRect texels;
        int item;  // this frame's draw (for the frame's own list only)
    };
    std::vector<HeldCaster> held_, frameCasters_;
    struct LightBox {
        Vector3 dir;
        float radius;
        int size;
        Vector3 centre;  // in the light's frame, on the texel grid
    };
    std::optional<LightBox> lightBox_;
    Matrix4x4 heldLightViewProj_;
    int heldSize_ = 0;  // 0: the map holds nothing usable
    // The parts of the map to draw this frame: a whole-map pass, or texel rectangles (each cleared first).
    bool redrawWholeMap_ = false;
    std::vector<ScreenRect> redrawRects_, changedRects_;
    std::vector<float> instanceData_;
};

}  // namespace qv
