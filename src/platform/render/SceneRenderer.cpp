#include "platform/render/SceneRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugLines.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Shaders.h"
#include "platform/render/Texture.h"

namespace qv {
namespace {
Matrix4x4 Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 m;
    m(0, 0) = 2 / (r - l);
    m(1, 1) = 2 / (t - b);
    m(2, 2) = -2 / (f - n);
    m(0, 3) = -(r + l) / (r - l);
    m(1, 3) = -(t + b) / (t - b);
    m(2, 3) = -(f + n) / (f - n);
    return m;
}
void SetMat(int loc, const Matrix4x4& m) {
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);
}
// Matrices compared by their bits (an order for sorting too): the same bits draw the same texels, and any
// change at all counts as one.
int CompareBits(const Matrix4x4& a, const Matrix4x4& b) {
    for (int k = 0; k < 16; ++k) {
        const auto x = std::bit_cast<uint32_t>(a.m[k]), y = std::bit_cast<uint32_t>(b.m[k]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}
constexpr int kInstanceFloats = 16;   // a model matrix, column by column
constexpr int kInstanceLocation = 3;  // the shaders' aModel: locations 3 to 6
// A group lit in bands around its shadowed part is submitted five times; past this many triangles once
// more over the whole screen costs less.
constexpr int kBandedTriangles = 4096;
}  // namespace

SceneRenderer::SceneRenderer() {
    SetShadowQuality(std::nullopt);
}

SceneRenderer::~SceneRenderer() {
    if (!SDL_GL_GetCurrentContext()) return;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (scratchFbo_) glDeleteFramebuffers(1, &scratchFbo_);
    if (scratchDepth_) glDeleteRenderbuffers(1, &scratchDepth_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (orderQueries_[0]) glDeleteQueries(2, orderQueries_);
}

bool SceneRenderer::Initialize(GLSLDialect dialect, std::string* error) {
    std::string lit = Shaders::kLitFragment;
    for (auto [program, defines] : {std::pair{&lit0_, "#define SHADOW_TAPS 0\n"},
                                    {&lit1_, "#define SHADOW_TAPS 1\n"},
                                    {&lit4_, "#define SHADOW_TAPS 4\n"},
                                    {&solid0_, "#define SHADOW_TAPS 0\n#define SOLID\n"},
                                    {&solid1_, "#define SHADOW_TAPS 1\n#define SOLID\n"},
                                    {&solid4_, "#define SHADOW_TAPS 4\n#define SOLID\n"}})
        if (!program->Build(Shaders::kLitVertex, defines + lit, dialect, error)) return false;
    if (!depth_.Build(Shaders::kDepthVertex, Shaders::kDepthFragment, dialect, error)) return false;
    if (!sky_.Build(Shaders::kSkyVertex, Shaders::kSkyFragment, dialect, error)) return false;
    if (!lines_.Initialize(dialect, error)) return false;
    float quad[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0};
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glGenBuffers(1, &instanceVbo_);
    countFragments_ = dialect == GLSLDialect::Desktop330;
    if (countFragments_) glGenQueries(2, orderQueries_);
    ready_ = true;
    return true;
}

void SceneRenderer::SetShadowQuality(std::optional<ShadowQuality> fixed, double budgetMs) {
    lastFrame_.reset();
    if (fixed) {
        picker_.reset();
        ApplyTier(*fixed);
    } else {
        picker_.emplace(ShadowQuality::High, budgetMs);
        ApplyTier(ShadowQuality::High);
    }
}

void SceneRenderer::ApplyTier(ShadowQuality q) {
    tier_ = q;
    ShadowTier t = RenderQuality::Tier(q);
    if (t.mapSize > 0) shadowMapSize = t.mapSize;
    RenderQuality::SetCurrent(q, picker_.has_value());
}

void SceneRenderer::MeasureFrame() {
    auto now = std::chrono::steady_clock::now();
    if (picker_ && lastFrame_) {
        double ms = std::chrono::duration<double, std::milli>(now - *lastFrame_).count();
        ShadowQuality next = picker_->AddFrame(ms);
        if (next != tier_) ApplyTier(next);
    }
    lastFrame_ = now;
}

SceneRenderer::DrawOrder SceneRenderer::PickDrawOrder() {
    ++frame_;
    if (!countFragments_) return kCentreOrder;
    for (int q = 0; q < 2; ++q) {
        if (queryOrder_[q] < 0) continue;
        GLint done = 0;
        glGetQueryObjectiv(orderQueries_[q], GL_QUERY_RESULT_AVAILABLE, &done);
        if (!done) continue;
        GLuint passed = 0;
        glGetQueryObjectuiv(orderQueries_[q], GL_QUERY_RESULT, &passed);
        orderCounts_[queryOrder_[q]].fragments = passed;
        queryOrder_[q] = -1;
    }
    // How many frames the order not in use goes without being counted again (the view changes meanwhile).
    constexpr int kRecountFrames = 60;
    const OrderCount &centre = orderCounts_[kCentreOrder], &nearest = orderCounts_[kNearestPointOrder];
    if (centre.fragments < 0) return kCentreOrder;
    if (nearest.fragments < 0) return kNearestPointOrder;
    const DrawOrder best = nearest.fragments < centre.fragments ? kNearestPointOrder : kCentreOrder;
    const DrawOrder other = best == kCentreOrder ? kNearestPointOrder : kCentreOrder;
    return frame_ - orderCounts_[other].frame >= kRecountFrames ? other : best;
}

void SceneRenderer::DrawSky(const Camera& cam) {
    sky_.Use();
    Color top = cam.backgroundColor;
    Color horizon = RenderSettings::fog ? RenderSettings::fogColor : Color(0.78f, 0.86f, 0.94f);
    glUniform3f(sky_.Uniform("uTop"), top.r, top.g, top.b);
    glUniform3f(sky_.Uniform("uHorizon"), horizon.r, horizon.g, horizon.b);
    // Where the horizon crosses the screen, so the gradient starts there whatever the camera's pitch.
    Vector3 f = cam.transform().forward();
    Vector3 flat = Vector3{f.x, 0, f.z}.normalized();
    if (flat.sqrMagnitude() < 0.5f) flat = Vector3::forward();
    Vector3 s = cam.WorldToScreenPoint(cam.transform().position() + flat * (cam.farClipPlane * 0.9f));
    float h = s.z > 0 ? s.y / std::max(1, Screen::height) : 0.0f;
    glUniform1f(sky_.Uniform("uHorizonY"), std::clamp(h, 0.0f, 0.98f));
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

void SceneRenderer::AllocateShadowMap() {
    int size = std::max(1, shadowMapSize);
    if (shadowFbo_ && shadowAllocated_ == size) return;
    if (!shadowFbo_) {
        glGenFramebuffers(1, &shadowFbo_);
        glGenTextures(1, &shadowTex_);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    // 16 bits: half the memory traffic of 24, and far finer than the comparison's bias. Sampled through a
    // shadow sampler: the texture unit compares and filters the four nearest texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowAllocated_ = size;
}

void SceneRenderer::AllocateScratch(int w, int h) {
    // Whole tiles of 64 texels; kept while it is large enough and not much larger than needed (its size is
    // what each pass pays for), so that a caster moving about does not reallocate it every frame.
    auto round = [](int v) { return std::max(64, (v + 63) / 64 * 64); };
    const long long needed = 1LL * round(w) * round(h), held = 1LL * scratchWidth_ * scratchHeight_;
    if (scratchFbo_ && w <= scratchWidth_ && h <= scratchHeight_ && needed * 4 >= held) return;
    scratchWidth_ = round(w);
    scratchHeight_ = round(h);
    if (!scratchFbo_) {
        glGenFramebuffers(1, &scratchFbo_);
        glGenRenderbuffers(1, &scratchDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, scratchDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, scratchWidth_, scratchHeight_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, scratchFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scratchDepth_);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

Matrix4x4 SceneRenderer::LightViewProjection(const Camera& cam, const Light& light) {
    // The shadow map covers a box around the part of the view nearest the camera.
    const Transform& ct = cam.transform();
    float dist = light.shadowDistance;
    Vector3 centre = ct.position() + ct.forward() * (dist * 0.4f);
    float radius = dist * 0.6f;
    Vector3 dir = light.transform().forward().normalized();
    // Snap the centre to shadow-map texels so that shadows do not crawl as the camera moves.
    Quaternion rot =
        Quaternion::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up());
    Vector3 inLight = rot.inverse() * centre;
    float texel = 2 * radius / shadowMapSize;
    inLight.x = std::floor(inLight.x / texel) * texel;
    inLight.y = std::floor(inLight.y / texel) * texel;
    // The box stays where it is while the camera keeps near (a small fraction of the box, so what the
    // camera sees stays well inside): the map drawn for it can then be kept.
    LightBox box{dir, radius, shadowMapSize, inLight};
    if (lightBox_ && lightBox_->dir == dir && lightBox_->radius == radius &&
        lightBox_->size == shadowMapSize && (inLight - lightBox_->centre).magnitude() <= radius / 64)
        inLight = lightBox_->centre;
    else
        lightBox_ = box;
    centre = rot * inLight;
    Vector3 eye = centre - dir * (radius * 2);
    Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(eye, rot, Vector3::one()).inverse();
    return Ortho(-radius, radius, -radius, radius, 0.1f, radius * 4) * view;
}

void SceneRenderer::DrawGroup(const Group& g) {
    glBindVertexArray(g.mesh->GLVertexArray());
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t stride = kInstanceFloats * sizeof(float);
    for (int c = 0; c < 4; ++c) {
        GLuint loc = static_cast<GLuint>(kInstanceLocation + c);
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(
            loc, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
            reinterpret_cast<void*>(g.first * stride + static_cast<size_t>(c) * 4 * sizeof(float)));
        glVertexAttribDivisor(loc, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount(), GL_UNSIGNED_INT, nullptr, g.count);
    ++stats_.drawCalls;
}

void SceneRenderer::RenderShadows(const Matrix4x4& lightViewProj) {
    if (!redrawWholeMap_ && redrawRects_.empty()) return;  // the map holds this frame's casters already
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    depth_.Use();
    SetMat(depth_.Uniform("uLightViewProj"), lightViewProj);
    auto drawPass = [&](int p) {
        for (const Group& g : shadowGroups_) {
            if (g.pass != p) continue;
            DrawGroup(g);
            stats_.shadowRedrawn += g.count;
        }
    };
    // The rectangles go into a depth target of their own, side by side in rows, and are copied into the
    // map from there. A software rasteriser's cost for a pass grows with the size of its target however
    // little is drawn, so a few small parts of a large map cost far less this way. Each rectangle's viewport
    // puts its corner on its place by whole texels, so every texel comes out as it would in the map itself.
    int width = 0, height = 0;
    if (!redrawWholeMap_) {
        scratchPlaces_.clear();
        int x = 0, y = 0, row = 0;
        for (const ScreenRect& r : redrawRects_) {
            const int w = r.x1 - r.x0, h = r.y1 - r.y0;
            if (x > 0 && x + w > shadowAllocated_) y += row, x = 0, row = 0;
            scratchPlaces_.push_back({x, y});
            x += w, row = std::max(row, h), width = std::max(width, x);
        }
        height = y + row;
    }
    if (!redrawWholeMap_ && height <= shadowAllocated_) {
        AllocateScratch(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, scratchFbo_);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        for (size_t p = 0; p < redrawRects_.size(); ++p) {
            const ScreenRect& r = redrawRects_[p];
            const auto [x, y] = scratchPlaces_[p];
            glScissor(x, y, r.x1 - r.x0, r.y1 - r.y0);
            glViewport(x - r.x0, y - r.y0, shadowAllocated_, shadowAllocated_);
            drawPass(static_cast<int>(p));
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scratchFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        for (size_t p = 0; p < redrawRects_.size(); ++p) {
            const ScreenRect& r = redrawRects_[p];
            const auto [x, y] = scratchPlaces_[p];
            glBlitFramebuffer(x, y, x + r.x1 - r.x0, y + r.y1 - r.y0, r.x0, r.y0, r.x1, r.y1,
                              GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
    } else {
        // The whole map, or rectangles too many and large to lie side by side: drawn in the map itself.
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowAllocated_, shadowAllocated_);
        const int passes = redrawWholeMap_ ? 1 : static_cast<int>(redrawRects_.size());
        for (int p = 0; p < passes; ++p) {
            if (!redrawWholeMap_) {
                // Clearing and drawing inside the rectangle gives the same texels as drawing the whole map.
                const ScreenRect& r = redrawRects_[p];
                glEnable(GL_SCISSOR_TEST);
                glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            }
            glClear(GL_DEPTH_BUFFER_BIT);
            drawPass(p);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::PlanShadowRedraw(const std::vector<int>& needed, const Matrix4x4& lightViewProj,
                                     int size) {
    const std::vector<DrawItem>& items = queue_.items;
    frameCasters_.clear();
    for (int i : needed) {
        // The texels the caster can touch: its box in the light's clip space, a texel of margin round it.
        Bounds b = Bounds::Transformed(lightViewProj, bounds_[i]);
        ScreenRect r;
        r.x0 = std::max(0, static_cast<int>(std::floor((b.min.x * 0.5f + 0.5f) * size)) - 1);
        r.y0 = std::max(0, static_cast<int>(std::floor((b.min.y * 0.5f + 0.5f) * size)) - 1);
        r.x1 = std::min(size, static_cast<int>(std::ceil((b.max.x * 0.5f + 0.5f) * size)) + 1);
        r.y1 = std::min(size, static_cast<int>(std::ceil((b.max.y * 0.5f + 0.5f) * size)) + 1);
        frameCasters_.push_back({items[i].mesh, items[i].mesh->revision(), items[i].model, r, i});
    }
    auto before = [](const HeldCaster& a, const HeldCaster& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.revision != b.revision) return a.revision < b.revision;
        return CompareBits(a.model, b.model) < 0;
    };
    std::sort(frameCasters_.begin(), frameCasters_.end(), before);

    redrawRects_.clear();
    redrawWholeMap_ = heldSize_ != size || CompareBits(heldLightViewProj_, lightViewProj) != 0;
    if (!redrawWholeMap_) {
        // Where a caster is only in the map or only in this frame's list, the map changes. Past a number
        // of such casters (most of them moving), the whole map is drawn again.
        constexpr size_t kMaxChanged = 512;
        constexpr size_t kMaxRects = 6;
        changedRects_.clear();
        size_t a = 0, b = 0;
        while ((a < held_.size() || b < frameCasters_.size()) && changedRects_.size() <= kMaxChanged) {
            if (b == frameCasters_.size() || (a < held_.size() && before(held_[a], frameCasters_[b]))) {
                changedRects_.push_back(held_[a++].texels);
            } else if (a == held_.size() || before(frameCasters_[b], held_[a])) {
                changedRects_.push_back(frameCasters_[b++].texels);
            } else {
                ++a, ++b;
            }
        }
        redrawWholeMap_ = changedRects_.size() > kMaxChanged;
        for (size_t c = 0; !redrawWholeMap_ && c < changedRects_.size(); ++c) {
            ScreenRect r = changedRects_[c];
            if (r.empty()) continue;
            // Rectangles that overlap enough are drawn as one.
            for (size_t k = 0; k < redrawRects_.size();) {
                ScreenRect u = redrawRects_[k];
                u.Add(r);
                if (u.area() <= redrawRects_[k].area() + r.area()) {
                    r = u;
                    redrawRects_.erase(redrawRects_.begin() + static_cast<std::ptrdiff_t>(k));
                    k = 0;
                } else {
                    ++k;
                }
            }
            redrawRects_.push_back(r);
            if (redrawRects_.size() > kMaxRects) {  // too many apart: one around them all
                ScreenRect all;
                for (const ScreenRect& q : redrawRects_) all.Add(q);
                redrawRects_.assign(1, all);
            }
        }
        if (redrawRects_.size() == 1 && redrawRects_[0].area() * 4 > 3LL * size * size)
            redrawWholeMap_ = true;
    }
    if (redrawWholeMap_) redrawRects_.clear();
    held_.swap(frameCasters_);
    heldLightViewProj_ = lightViewProj;
    heldSize_ = size;
}

void SceneRenderer::PlanShadowLookups(const Matrix4x4& viewProj, const Matrix4x4& lightViewProj,
                                      Vector3 lightDir, int width, int height, bool pruneCasters) {
    // A pixel can only be in shadow where some caster lies between it and the light: in the light's clip
    // space, inside a caster's footprint (widened by the filter's reach) and deeper than the caster's
    // nearest point. Each receiving group gets the screen rectangle around those parts of its instances;
    // when that is much smaller than the group on screen, the lookup runs only there. A flat caster
    // cannot shadow itself, nor what lies wholly on its lit side. A caster that can shadow no receiver in
    // view stays out of the map (when `pruneCasters`). Past a number of caster and receiver pairs it is not
    // worth the planning.
    constexpr long long kMaxPairs = 40000;
    long long receivers = 0;
    for (const Group& g : opaqueGroups_)
        if (g.shadowPass == ShadowPass::Whole) receivers += g.count;
    if (receivers * static_cast<long long>(casters_.size()) > kMaxPairs) return;
    if (pruneCasters) std::fill(casterNeeded_.begin(), casterNeeded_.end(), 0);
    if (receivers == 0) return;
    const std::vector<DrawItem>& items = queue_.items;
    casterLightBoxes_.clear();
    casterPlanes_.clear();
    // The light's view-projection is orthographic, so boxes carry over as for any affine matrix.
    for (int c : casters_) {
        casterLightBoxes_.push_back(Bounds::Transformed(lightViewProj, bounds_[c]));
        // A flat mesh's plane, its normal turned to the light (a zero normal: not flat, or edge-on).
        Plane plane{};
        const Bounds& local = items[c].mesh->bounds();
        Vector3 e = local.extents();
        Vector3 axis = e.y < 1e-6f   ? Vector3{0, 1, 0}
                       : e.x < 1e-6f ? Vector3{1, 0, 0}
                       : e.z < 1e-6f ? Vector3{0, 0, 1}
                                     : Vector3{};
        if (axis.sqrMagnitude() > 0) {
            Vector3 n = items[c].model.inverse().transpose().MultiplyVector(axis).normalized();
            float facing = Vector3::Dot(n, lightDir);
            if (std::fabs(facing) > 1e-3f) {
                plane.normal = facing > 0 ? n * -1.0f : n;
                plane.point = items[c].model.MultiplyPoint3x4(local.center());
            }
        }
        casterPlanes_.push_back(plane);
    }
    Matrix4x4 lightToWorld = lightViewProj.inverse();
    const float reach = 3.0f * 2.0f / std::max(1, shadowAllocated_);  // filter taps reach 1.5 texels
    // A box's corners (in the light's clip space, or in the world) onto the screen.
    auto toScreen = [&](Vector3 w, ScreenRect& r) {
        float cx = viewProj(0, 0) * w.x + viewProj(0, 1) * w.y + viewProj(0, 2) * w.z + viewProj(0, 3);
        float cy = viewProj(1, 0) * w.x + viewProj(1, 1) * w.y + viewProj(1, 2) * w.z + viewProj(1, 3);
        float cw = viewProj(3, 0) * w.x + viewProj(3, 1) * w.y + viewProj(3, 2) * w.z + viewProj(3, 3);
        if (cw <= 1e-4f) {
            r = ScreenRect{0, 0, width, height};  // reaches behind the camera
            return false;
        }
        int sx = static_cast<int>(std::floor((cx / cw * 0.5f + 0.5f) * width));
        int sy = static_cast<int>(std::floor((cy / cw * 0.5f + 0.5f) * height));
        r.Add({sx - 2, sy - 2, sx + 3, sy + 3});
        return true;
    };
    auto clampToScreen = [&](ScreenRect r) {
        return ScreenRect{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width),
                          std::min(r.y1, height)};
    };
    auto corner = [](const Bounds& b, int i) {
        return Vector3{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
    };
    // A box's twelve edges as corner pairs.
    static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                          {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    // The part of segment a-b inside a box, as parameters along it; false when it misses.
    auto clip = [](Vector3 a, Vector3 b, const Bounds& box, float& t0, float& t1) {
        t0 = 0, t1 = 1;
        const float pa[3] = {a.x, a.y, a.z}, pd[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
        const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
        for (int k = 0; k < 3; ++k) {
            if (std::fabs(pd[k]) < 1e-12f) {
                if (pa[k] < lo[k] || pa[k] > hi[k]) return false;
                continue;
            }
            float u = (lo[k] - pa[k]) / pd[k], v = (hi[k] - pa[k]) / pd[k];
            if (u > v) std::swap(u, v);
            t0 = std::max(t0, u);
            t1 = std::min(t1, v);
            if (t0 > t1) return false;
        }
        return true;
    };
    // The screen rectangle around where the light-space box `shade` (a caster's shadow) meets the world
    // box `receiver`: the corners of their intersection lie on the edges of one clipped by the other.
    auto shadowOnScreen = [&](const Bounds& shade, const Bounds& receiver, ScreenRect& r) {
        Vector3 shadeWorld[8], receiverLight[8];
        for (int i = 0; i < 8; ++i) {
            shadeWorld[i] = lightToWorld.MultiplyPoint3x4(corner(shade, i));
            receiverLight[i] = lightViewProj.MultiplyPoint3x4(corner(receiver, i));
        }
        float t0, t1;
        for (const auto& e : kEdges) {
            Vector3 a = shadeWorld[e[0]], b = shadeWorld[e[1]];
            if (clip(a, b, receiver, t0, t1) &&
                (!toScreen(a + (b - a) * t0, r) || !toScreen(a + (b - a) * t1, r)))
                return;
            Vector3 ra = corner(receiver, e[0]), rb = corner(receiver, e[1]);
            if (clip(receiverLight[e[0]], receiverLight[e[1]], shade, t0, t1) &&
                (!toScreen(ra + (rb - ra) * t0, r) || !toScreen(ra + (rb - ra) * t1, r)))
                return;
        }
    };
    // A caster whose box lies wholly past an axis plane from the receiver's box, on the side away from the
    // light and further than the filter reaches, cannot shadow it: the way from any receiving point towards
    // the light only moves further from that plane (a ground box under the course shadows none of it).
    auto axisOf = [](Vector3 v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
    const float worldReach =
        reach / std::max(Vector3{lightViewProj(0, 0), lightViewProj(0, 1), lightViewProj(0, 2)}.magnitude(),
                         1e-9f) +
        1e-3f;
    auto beyond = [&](const Bounds& caster, const Bounds& receiver) {
        for (int k = 0; k < 3; ++k) {
            const float d = axisOf(lightDir, k);
            if (d < 0 && axisOf(receiver.min, k) >= axisOf(caster.max, k) + worldReach) return true;
            if (d > 0 && axisOf(receiver.max, k) <= axisOf(caster.min, k) - worldReach) return true;
        }
        return false;
    };
    for (Group& g : opaqueGroups_) {
        if (g.shadowPass != ShadowPass::Whole) continue;
        ScreenRect onScreen, shadow;
        for (int k = g.source; k < g.source + g.count; ++k) {
            int ri = visible_[k];
            for (int i = 0; i < 8; ++i) toScreen(corner(bounds_[ri], i), onScreen);
            // Only the part inside the map can be shadowed.
            Bounds r = Bounds::Transformed(lightViewProj, bounds_[ri]);
            r.min = {std::max(r.min.x, -1.0f), std::max(r.min.y, -1.0f), r.min.z};
            r.max = {std::min(r.max.x, 1.0f), std::min(r.max.y, 1.0f), r.max.z};
            for (size_t c = 0; c < casters_.size(); ++c) {
                const Bounds& cb = casterLightBoxes_[c];
                const Plane& plane = casterPlanes_[c];
                if (plane.normal.sqrMagnitude() > 0) {
                    if (casters_[c] == ri) continue;
                    bool lit = true;
                    for (int i = 0; i < 8 && lit; ++i)
                        lit = Vector3::Dot(plane.normal, corner(bounds_[ri], i) - plane.point) >= -1e-3f;
                    if (lit) continue;
                }
                if (beyond(bounds_[casters_[c]], bounds_[ri])) continue;
                Bounds hit{
                    {std::max(r.min.x, cb.min.x - reach), std::max(r.min.y, cb.min.y - reach),
                     std::max(r.min.z, cb.min.z)},
                    {std::min(r.max.x, cb.max.x + reach), std::min(r.max.y, cb.max.y + reach), r.max.z}};
                if (hit.min.x >= hit.max.x || hit.min.y >= hit.max.y || hit.min.z >= hit.max.z) continue;
                casterNeeded_[c] = 1;
                shadowOnScreen(hit, bounds_[ri], shadow);
            }
        }
        onScreen = clampToScreen(onScreen);
        shadow = clampToScreen(shadow);
        if (shadow.empty()) {
            g.shadowPass = ShadowPass::None;
        } else if (shadow.area() * 2 < onScreen.area()) {
            g.shadowPass = ShadowPass::Scissored;
            g.shadowRect = shadow;
            ++stats_.partlyShadowed;
        }
    }
}

void SceneRenderer::Render(int width, int height) {
    stats_ = {};
    MeasureFrame();
    if (!ready_) {
        DebugLines::Clear();
        return;
    }
    Camera* cam = Camera::main();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!cam) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DebugLines::Clear();
        return;
    }
    queue_.Collect();
    const std::vector<DrawItem>& items = queue_.items;
    const size_t n = items.size();
    Vector3 cp = cam->transform().position();
    Matrix4x4 viewProj = cam->projectionMatrix() * cam->viewMatrix();
    Frustum view = Frustum::FromViewProjection(viewProj);

    Light* light = Light::main();
    bool shadows = light && light->shadows != LightShadows::None && tier_ != ShadowQuality::Off;
    Matrix4x4 lightViewProj;
    if (shadows) lightViewProj = LightViewProjection(*cam, *light);
    Vector3 ld = light ? light->transform().forward().normalized() : Vector3{0, -1, 0};
    Frustum lightBox = Frustum::FromViewProjection(lightViewProj);

    const DrawOrder order = PickDrawOrder();
    stats_.nearestPointOrder = order == kNearestPointOrder;
    // World boxes once a frame; what the camera sees and what may throw a shadow into the map.
    bounds_.resize(n);
    distances_.resize(n);
    std::vector<int>& visible = visible_;
    std::vector<int>& casters = casters_;
    std::vector<int>& blended = blended_;
    visible.clear();
    casters.clear();
    blended.clear();
    for (size_t i = 0; i < n; ++i) {
        const DrawItem& d = items[i];
        if (!d.mesh || !d.material || d.mesh->indexCount() == 0) continue;
        bounds_[i] = Bounds::Transformed(d.model, d.mesh->bounds());
        if (shadows && d.castShadows && !d.material->transparent && lightBox.Intersects(bounds_[i]))
            casters.push_back(static_cast<int>(i));
        if (!view.Intersects(bounds_[i])) {
            ++stats_.culled;
            continue;
        }
        ++stats_.instances;
        stats_.triangles += d.mesh->indexCount() / 3;
        if (d.material->transparent) {
            Vector3 p{d.model(0, 3), d.model(1, 3), d.model(2, 3)};
            distances_[i] = (p - cp).sqrMagnitude();
            blended.push_back(static_cast<int>(i));
        } else {
            const Bounds& b = bounds_[i];
            const Vector3 to = order == kNearestPointOrder ? Vector3{std::clamp(cp.x, b.min.x, b.max.x),
                                                                     std::clamp(cp.y, b.min.y, b.max.y),
                                                                     std::clamp(cp.z, b.min.z, b.max.z)}
                                                           : b.center();
            distances_[i] = (to - cp).sqrMagnitude();
            visible.push_back(static_cast<int>(i));
        }
    }

    // The instance buffer: the shadow map's groups, then the opaque groups, then the blended draws.
    instanceData_.clear();
    auto appendInstance = [&](int i) {
        const float* m = items[i].model.m;
        instanceData_.insert(instanceData_.end(), m, m + kInstanceFloats);
    };
    auto instancesSoFar = [&] { return static_cast<int>(instanceData_.size() / kInstanceFloats); };

    // Opaque: one group per mesh, material and shadow reception, nearest first; inside a group the
    // instances go front to back too.
    opaqueGroups_.clear();
    std::sort(visible.begin(), visible.end(), [&](int a, int b) {
        const DrawItem &x = items[a], &y = items[b];
        if (x.mesh != y.mesh) return x.mesh < y.mesh;
        if (x.material != y.material) return x.material < y.material;
        if (x.receiveShadows != y.receiveShadows) return x.receiveShadows < y.receiveShadows;
        return distances_[a] < distances_[b];
    });
    for (size_t k = 0; k < visible.size(); ++k) {
        const DrawItem& d = items[visible[k]];
        if (opaqueGroups_.empty() || opaqueGroups_.back().mesh != d.mesh ||
            opaqueGroups_.back().material != d.material ||
            opaqueGroups_.back().receiveShadows != d.receiveShadows)
            opaqueGroups_.push_back(Group::Of(d.mesh, d.material, d.receiveShadows, distances_[visible[k]], 0,
                                              0, static_cast<int>(k)));
        ++opaqueGroups_.back().count;
    }
    std::stable_sort(opaqueGroups_.begin(), opaqueGroups_.end(),
                     [](const Group& a, const Group& b) { return a.nearest < b.nearest; });
    for (Group& g : opaqueGroups_) {
        g.first = instancesSoFar();
        for (int k = g.source; k < g.source + g.count; ++k) appendInstance(visible[k]);
        g.shadowPass =
            shadows && g.receiveShadows && !g.material->unlit ? ShadowPass::Whole : ShadowPass::None;
    }
    casterNeeded_.assign(casters.size(), 1);
    bool blendedReceivers = false;
    for (int i : blended) blendedReceivers |= items[i].receiveShadows && !items[i].material->unlit;
    if (shadows) PlanShadowLookups(viewProj, lightViewProj, ld, width, height, !blendedReceivers);

    // The shadow map: the casters some lookup can see, by mesh; only those over a part drawn again.
    shadowGroups_.clear();
    std::vector<int> needed;
    for (size_t c = 0; c < casters.size(); ++c)
        if (casterNeeded_[c]) needed.push_back(casters[c]);
    const int mapSize = std::max(1, shadowMapSize);
    if (shadows) {
        PlanShadowRedraw(needed, lightViewProj, mapSize);
        stats_.shadowCasters = static_cast<int>(needed.size());
    } else {
        heldSize_ = 0;  // the map is not kept up to date without shadows
        held_.clear();
    }
    const int passes = redrawWholeMap_ ? 1 : static_cast<int>(redrawRects_.size());
    for (int p = 0; shadows && p < passes; ++p) {
        size_t groupsBefore = shadowGroups_.size();
        for (const HeldCaster& c : held_) {  // sorted by mesh
            if (!redrawWholeMap_) {
                const ScreenRect& r = redrawRects_[p];
                if (c.texels.x1 <= r.x0 || c.texels.x0 >= r.x1 || c.texels.y1 <= r.y0 || c.texels.y0 >= r.y1)
                    continue;
            }
            if (shadowGroups_.size() == groupsBefore || shadowGroups_.back().mesh != c.mesh) {
                shadowGroups_.push_back(
                    Group::Of(items[c.item].mesh, nullptr, false, 0, instancesSoFar(), 0));
                shadowGroups_.back().pass = p;
            }
            appendInstance(c.item);
            ++shadowGroups_.back().count;
        }
    }
    // Blended: one at a time, furthest first, so each shows what lies behind it.
    blendedGroups_.clear();
    std::stable_sort(blended.begin(), blended.end(),
                     [&](int a, int b) { return distances_[a] > distances_[b]; });
    for (int i : blended) {
        blendedGroups_.push_back(Group::Of(items[i].mesh, items[i].material, items[i].receiveShadows,
                                           distances_[i], instancesSoFar(), 1));
        appendInstance(i);
    }

    // Meshes upload (or re-upload) before the instance buffer is bound for drawing.
    for (const std::vector<Group>* list : {&shadowGroups_, &opaqueGroups_, &blendedGroups_})
        for (const Group& g : *list) g.mesh->GLVertexArray();
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = instanceData_.size() * sizeof(float);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else if (bytes > 0) {
        // Orphan last frame's storage, so the driver need not wait for draws still reading it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());

    AllocateShadowMap();
    if (shadows) RenderShadows(lightViewProj);

    glViewport(0, 0, width, height);
    Color bg = cam->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // Surfaces that take shadows use the tier's filter; the others a program without the shadow lookup
    // (a software rasteriser runs both sides of a branch, so a switched-off lookup would still cost).
    const bool fourTaps = RenderQuality::Tier(tier_).filterTaps >= 4;
    ShaderProgram& shadowed = fourTaps ? lit4_ : lit1_;
    ShaderProgram& solidShadowed = fourTaps ? solid4_ : solid1_;
    Color lc = light ? light->color : Color::black();
    float li = light ? light->intensity : 0;
    Color amb = RenderSettings::ambientLight;
    for (ShaderProgram* p : {&lit0_, &shadowed, &solid0_, &solidShadowed}) {
        ShaderProgram& lit = *p;
        lit.Use();
        SetMat(lit.Uniform("uViewProj"), viewProj);
        SetMat(lit.Uniform("uLightViewProj"), lightViewProj);
        glUniform3f(lit.Uniform("uLightDir"), ld.x, ld.y, ld.z);
        glUniform3f(lit.Uniform("uLightColor"), lc.r * li, lc.g * li, lc.b * li);
        glUniform3f(lit.Uniform("uAmbient"), amb.r, amb.g, amb.b);
        glUniform1f(lit.Uniform("uShadowStrength"), light ? light->shadowStrength : 0);
        glUniform3f(lit.Uniform("uCamPos"), cp.x, cp.y, cp.z);
        glUniform1i(lit.Uniform("uFog"), RenderSettings::fog ? 1 : 0);
        glUniform3f(lit.Uniform("uFogColor"), RenderSettings::fogColor.r, RenderSettings::fogColor.g,
                    RenderSettings::fogColor.b);
        glUniform2f(lit.Uniform("uFogRange"), RenderSettings::fogStartDistance,
                    RenderSettings::fogEndDistance);
        glUniform2f(lit.Uniform("uShadowTexel"), 1.0f / shadowAllocated_, 1.0f / shadowAllocated_);
        glUniform1i(lit.Uniform("uTex"), 0);
        glUniform1i(lit.Uniform("uShadow"), 1);
        glUniform1i(lit.Uniform("uShadows"), p == &lit0_ || p == &solid0_ ? 0 : 1);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);

    ShaderProgram* current = nullptr;
    const Material* bound = nullptr;
    int colorLoc = -1, offLoc = -1, scaleLoc = -1, unlitLoc = -1, smoothLoc = -1;
    auto drawWith = [&](const Group& g, ShaderProgram* program) {
        const Material& m = *g.material;
        // An opaque surface whose texture and colour keep alpha above the discard's threshold everywhere
        // (filtering never goes below the least alpha of the pixels) takes the program without the discard.
        Texture* tex = m.mainTexture ? m.mainTexture.get() : Texture::White().get();
        if (!m.transparent && tex->minAlpha() / 255.0f * m.color.a > 0.0105f)
            program = program == &lit0_ ? &solid0_ : &solidShadowed;
        if (program != current) {
            current = program;
            current->Use();
            colorLoc = current->Uniform("uColor");
            offLoc = current->Uniform("uTexOffset");
            scaleLoc = current->Uniform("uTexScale");
            unlitLoc = current->Uniform("uUnlit");
            smoothLoc = current->Uniform("uSmooth");
            bound = nullptr;  // material uniforms belong to the program
        }
        if (&m != bound) {
            glUniform4f(colorLoc, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform2f(offLoc, m.mainTextureOffset.x, m.mainTextureOffset.y);
            glUniform2f(scaleLoc, m.mainTextureScale.x, m.mainTextureScale.y);
            glUniform1i(unlitLoc, m.unlit ? 1 : 0);
            glUniform1f(smoothLoc, m.smoothness);
            glBindTexture(GL_TEXTURE_2D, tex->GLHandle());
            bound = &m;
        }
        DrawGroup(g);
    };
    auto draw = [&](const Group& g) {
        switch (g.shadowPass) {
            case ShadowPass::None:
                drawWith(g, &lit0_);
                break;
            case ShadowPass::Whole:
                drawWith(g, &shadowed);
                break;
            case ShadowPass::Scissored: {
                const ScreenRect& r = g.shadowRect;
                auto scissored = [&](int x0, int y0, int x1, int y1, ShaderProgram* program) {
                    if (x0 >= x1 || y0 >= y1) return;
                    glScissor(x0, y0, x1 - x0, y1 - y0);
                    drawWith(g, program);
                };
                if (g.mesh->indexCount() / 3 * g.count <= kBandedTriangles) {
                    // The lookup inside the rectangle, and lit without it in the four bands that frame it:
                    // every pixel drawn once.
                    glEnable(GL_SCISSOR_TEST);
                    scissored(r.x0, r.y0, r.x1, r.y1, &shadowed);
                    scissored(0, 0, width, r.y0, &lit0_);
                    scissored(0, r.y1, width, height, &lit0_);
                    scissored(0, r.y0, r.x0, r.y1, &lit0_);
                    scissored(r.x1, r.y0, width, r.y1, &lit0_);
                } else {
                    // Many triangles: lit everywhere, then again where a shadow can fall (the same depth
                    // passes LEQUAL), rather than submitting them five times.
                    drawWith(g, &lit0_);
                    glEnable(GL_SCISSOR_TEST);
                    scissored(r.x0, r.y0, r.x1, r.y1, &shadowed);
                }
                glDisable(GL_SCISSOR_TEST);
                break;
            }
        }
    };
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    // The fragments the opaque groups let through the depth test, for the order of the frames to come.
    const int query = !countFragments_ ? -1 : queryOrder_[0] < 0 ? 0 : queryOrder_[1] < 0 ? 1 : -1;
    if (query >= 0) {
        glBeginQuery(GL_SAMPLES_PASSED, orderQueries_[query]);
        queryOrder_[query] = order;
        orderCounts_[order].frame = frame_;
    }
    for (const Group& g : opaqueGroups_) draw(g);
    if (query >= 0) glEndQuery(GL_SAMPLES_PASSED);
    // The sky after the opaque surfaces, on the far plane: the depth test leaves only the pixels nothing
    // covers to its shader.
    if (cam->clearFlags == CameraClearFlags::Skybox) {
        glDisable(GL_CULL_FACE);
        DrawSky(*cam);
        glEnable(GL_CULL_FACE);
    }
    if (!blendedGroups_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        for (Group& g : blendedGroups_) {
            g.shadowPass =
                shadows && g.receiveShadows && !g.material->unlit ? ShadowPass::Whole : ShadowPass::None;
            draw(g);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // Debug lines last, so blended surfaces do not veil them; the opaque depth still hides them.
    stats_.drawCalls += lines_.Draw(viewProj, cp);
    DebugLines::Clear();
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace qv
