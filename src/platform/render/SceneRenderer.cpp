#include "platform/render/SceneRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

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
}  // namespace

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
    if (!SDL_GL_GetCurrentContext()) return;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
}

bool SceneRenderer::Initialize(GLSLDialect dialect, std::string* error) {
    if (!lit_.Build(Shaders::kLitVertex, Shaders::kLitFragment, dialect, error)) return false;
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
    ready_ = true;
    return true;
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

void SceneRenderer::RenderShadows(const Camera& cam, Matrix4x4& lightViewProj) {
    Light* light = Light::main();
    if (!light || light->shadows == LightShadows::None) return;
    if (!shadowFbo_ || shadowAllocated_ != shadowMapSize) {
        if (!shadowFbo_) {
            glGenFramebuffers(1, &shadowFbo_);
            glGenTextures(1, &shadowTex_);
        }
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        shadowAllocated_ = shadowMapSize;
    }
    // The shadow map covers a box around the part of the view nearest the camera.
    const Transform& ct = cam.transform();
    float dist = light->shadowDistance;
    Vector3 centre = ct.position() + ct.forward() * (dist * 0.4f);
    float radius = dist * 0.6f;
    Vector3 dir = light->transform().forward().normalized();
    // Snap the centre to shadow-map texels so that shadows do not crawl as the camera moves.
    Quaternion rot =
        Quaternion::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up());
    Vector3 inLight = rot.inverse() * centre;
    float texel = 2 * radius / shadowMapSize;
    inLight.x = std::floor(inLight.x / texel) * texel;
    inLight.y = std::floor(inLight.y / texel) * texel;
    centre = rot * inLight;
    Vector3 eye = centre - dir * (radius * 2);
    Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS(eye, rot, Vector3::one()).inverse();
    lightViewProj = Ortho(-radius, radius, -radius, radius, 0.1f, radius * 4) * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glDisable(GL_CULL_FACE);
    depth_.Use();
    SetMat(depth_.Uniform("uLightViewProj"), lightViewProj);
    int modelLoc = depth_.Uniform("uModel");
    for (const DrawItem& d : queue_.items) {
        if (!d.castShadows || d.material->transparent) continue;
        SetMat(modelLoc, d.model);
        glBindVertexArray(d.mesh->GLVertexArray());
        glDrawElements(GL_TRIANGLES, d.mesh->indexCount(), GL_UNSIGNED_INT, nullptr);
        ++stats_.shadowCasters;
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::Render(int width, int height) {
    stats_ = {};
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
    for (auto& d : queue_.items) stats_.triangles += d.mesh->indexCount() / 3;
    Matrix4x4 lightViewProj;
    bool shadows = false;
    if (Light* l = Light::main(); l && l->shadows != LightShadows::None) {
        RenderShadows(*cam, lightViewProj);
        shadows = true;
    }
    glViewport(0, 0, width, height);
    Color bg = cam->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (cam->clearFlags == CameraClearFlags::Skybox) DrawSky(*cam);

    Matrix4x4 viewProj = cam->projectionMatrix() * cam->viewMatrix();
    lit_.Use();
    SetMat(lit_.Uniform("uViewProj"), viewProj);
    SetMat(lit_.Uniform("uLightViewProj"), lightViewProj);
    Light* light = Light::main();
    Vector3 ld = light ? light->transform().forward().normalized() : Vector3{0, -1, 0};
    Color lc = light ? light->color : Color::black();
    float li = light ? light->intensity : 0;
    glUniform3f(lit_.Uniform("uLightDir"), ld.x, ld.y, ld.z);
    glUniform3f(lit_.Uniform("uLightColor"), lc.r * li, lc.g * li, lc.b * li);
    Color amb = RenderSettings::ambientLight;
    glUniform3f(lit_.Uniform("uAmbient"), amb.r, amb.g, amb.b);
    glUniform1f(lit_.Uniform("uShadowStrength"), light ? light->shadowStrength : 0);
    Vector3 cp = cam->transform().position();
    glUniform3f(lit_.Uniform("uCamPos"), cp.x, cp.y, cp.z);
    glUniform1i(lit_.Uniform("uFog"), RenderSettings::fog ? 1 : 0);
    glUniform3f(lit_.Uniform("uFogColor"), RenderSettings::fogColor.r, RenderSettings::fogColor.g,
                RenderSettings::fogColor.b);
    glUniform2f(lit_.Uniform("uFogRange"), RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
    glUniform2f(lit_.Uniform("uShadowTexel"), 1.0f / shadowMapSize, 1.0f / shadowMapSize);
    glUniform1i(lit_.Uniform("uTex"), 0);
    glUniform1i(lit_.Uniform("uShadow"), 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : Texture::White()->GLHandle());
    glActiveTexture(GL_TEXTURE0);

    int modelLoc = lit_.Uniform("uModel"), normalLoc = lit_.Uniform("uNormalMat"),
        colorLoc = lit_.Uniform("uColor"), offLoc = lit_.Uniform("uTexOffset"),
        scaleLoc = lit_.Uniform("uTexScale"), unlitLoc = lit_.Uniform("uUnlit"),
        shadowLoc = lit_.Uniform("uShadows"), smoothLoc = lit_.Uniform("uSmooth");
    auto draw = [&](const DrawItem& d) {
        Material& m = *d.material;
        SetMat(modelLoc, d.model);
        SetMat(normalLoc, d.model.inverse().transpose());
        glUniform4f(colorLoc, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform2f(offLoc, m.mainTextureOffset.x, m.mainTextureOffset.y);
        glUniform2f(scaleLoc, m.mainTextureScale.x, m.mainTextureScale.y);
        glUniform1i(unlitLoc, m.unlit ? 1 : 0);
        glUniform1i(shadowLoc, shadows && d.receiveShadows && !m.unlit ? 1 : 0);
        glUniform1f(smoothLoc, m.smoothness);
        Texture* tex = m.mainTexture ? m.mainTexture.get() : Texture::White().get();
        glBindTexture(GL_TEXTURE_2D, tex->GLHandle());
        glBindVertexArray(d.mesh->GLVertexArray());
        glDrawElements(GL_TRIANGLES, d.mesh->indexCount(), GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    };
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    std::vector<const DrawItem*> transparent;
    for (const DrawItem& d : queue_.items) {
        if (d.material->transparent)
            transparent.push_back(&d);
        else
            draw(d);
    }
    if (!transparent.empty()) {
        std::sort(transparent.begin(), transparent.end(), [&](const DrawItem* a, const DrawItem* b) {
            Vector3 pa{a->model(0, 3), a->model(1, 3), a->model(2, 3)},
                pb{b->model(0, 3), b->model(1, 3), b->model(2, 3)};
            return (pa - cp).sqrMagnitude() > (pb - cp).sqrMagnitude();
        });
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        for (const DrawItem* d : transparent) draw(*d);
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
