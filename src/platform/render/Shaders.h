/*
 * Holds the GLSL sources in vertex and fragment pairs: lit surfaces, shadow depth, screen quads
 * and the sky gradient. Each vertex stage hands its outputs by name to the fragment stage of its
 * pair, so a renamed varying must change in both. The depth pair draws the scene from the light
 * with the same uLightViewProj from which the lit pair derives its shadow coordinate, so the two
 * passes must receive equal matrices. Colours leave the lit and quad stages premultiplied by
 * alpha, which is why fog and highlights are scaled by base.a. uLightDir points the way the light
 * travels, hence its negation in the shading.
 */
#pragma once
// The renderer's GLSL bodies (no version line; see ShaderProgram).
namespace qv::Shaders {

// The cofactors keep normals perpendicular under uneven scale without a matrix inverse. With a
// scale of (2, 1, 1) they form a diagonal of (1, 2, 2), so the normal (1, 1, 0) becomes (1, 2, 0),
// leaning away from the stretched axis. With a mirroring scale of (-1, 1, 1) the dot product is
// -1, side turns the result round, and (1, 0, 0) becomes (-1, 0, 0) as it should.
inline const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in mat4 aModel;  // one per instance (locations 3 to 6)
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uTexOffset;
uniform vec2 uTexScale;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vLight;
// The same position from every variant of the program: a surface drawn twice passes the depth test again.
invariant gl_Position;
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    // The normal matrix up to a positive factor (the fragment normalises): the cofactors of the model's
    // 3x3, turned round when the model mirrors.
    mat3 m = mat3(aModel);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float side = dot(m[0], cof[0]) < 0.0 ? -1.0 : 1.0;
    vNormal = side * (cof * aNormal);
    vUV = aUV * uTexScale + uTexOffset;
    vLight = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Prefixed with "#define SHADOW_TAPS 0", 1 or 4 (see SceneRenderer): the hardware-compared, bilinear
// fetches each shadowed pixel makes (0: no shadow lookup). With "#define SOLID" no pixel is discarded, for
// surfaces whose alpha never falls that low: without a discard the depth test can run before the shading,
// so hidden pixels cost little.
inline const char* kLitFragment = R"(
#ifndef SHADOW_TAPS
#define SHADOW_TAPS 4
#endif
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vLight;
uniform sampler2D uTex;
uniform highp sampler2DShadow uShadow;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform int uShadows;
uniform int uUnlit;
uniform vec3 uCamPos;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uSmooth;
uniform vec2 uShadowTexel;
out vec4 fragColor;

float ShadowLight(vec3 n) {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float bias = max(0.0025 * (1.0 - ndl), 0.0006);
    float ref = p.z - bias;
#if SHADOW_TAPS >= 4
    // Four 2x2 comparisons half a texel apart: a tent over 3x3 texels.
    vec2 o = uShadowTexel * 0.5;
    return 0.25 * (texture(uShadow, vec3(p.xy + vec2(-o.x, -o.y), ref)) +
                   texture(uShadow, vec3(p.xy + vec2(o.x, -o.y), ref)) +
                   texture(uShadow, vec3(p.xy + vec2(-o.x, o.y), ref)) +
                   texture(uShadow, vec3(p.xy + vec2(o.x, o.y), ref)));
#elif SHADOW_TAPS >= 1
    return texture(uShadow, vec3(p.xy, ref));
#endif
#endif
}

void main() {
    // Textures are premultiplied: colour and alpha both scale with the material's alpha.
    vec4 tex = texture(uTex, vUV);
    vec4 base = vec4(tex.rgb * uColor.rgb * uColor.a, tex.a * uColor.a);
#ifndef SOLID
    if (base.a < 0.01) discard;
#endif
    vec3 rgb;
    if (uUnlit == 1) {
        rgb = base.rgb;
    } else {
        vec3 n = normalize(vNormal);
        float ndl = max(dot(n, -uLightDir), 0.0);
        float shadow = uShadows == 1 ? ShadowLight(n) : 1.0;
        float lightAmount = ndl * mix(1.0, shadow, uShadowStrength);
        vec3 v = normalize(uCamPos - vWorld);
        vec3 h = normalize(v - uLightDir);
        float spec = pow(max(dot(n, h), 0.0), 32.0) * uSmooth * lightAmount;
        rgb = base.rgb * (uAmbient + uLightColor * lightAmount) + uLightColor * spec * base.a;
    }
    if (uFog == 1) {
        float dist = length(uCamPos - vWorld);
        float f = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        rgb = mix(rgb, uFogColor * base.a, f);
    }
    fragColor = vec4(rgb, base.a);
}
)";

// Keeps aPos and aModel at the locations of the lit vertex stage, so the same mesh and instance
// layout can feed both passes.
inline const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 aModel;  // one per instance
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPos, 1.0); }
)";

// Depth only: the shadow map has no colour attachment, so nothing is written.
inline const char* kDepthFragment = R"(
void main() {}
)";

// Positions are pixels with the origin at the bottom left: on a 1280 by 720 screen (320, 540)
// lands at (-0.5, 0.5) in clip space. The normal slot carries the tint's red, green and blue and
// aPos.z its alpha, so z gives no depth here.
inline const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = vec4(aNormal, aPos.z);
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, aPos.y / uScreen.y * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texel's colour already holds its own alpha, so it is scaled by the tint's alpha alone. A
// half transparent white texel (0.5 in all channels) under a white tint of alpha 0.5 comes out as
// 0.25 in all channels.
inline const char* kQuadFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
// Textures are premultiplied; the output is too (blended with ONE, ONE_MINUS_SRC_ALPHA).
void main() {
    vec4 t = texture(uTex, vUV);
    fragColor = vec4(t.rgb * vColor.rgb * vColor.a, t.a * vColor.a);
}
)";

// Takes aPos directly as clip coordinates, so y from -1 to 1 gives a height from 0 to 1. With
// depth cleared to 1, the depth test must accept equal values or the sky is rejected.
inline const char* kSkyVertex = R"(
layout(location = 0) in vec3 aPos;
out float vHeight;
void main() {
    vHeight = aPos.y * 0.5 + 0.5;
    gl_Position = vec4(aPos.xy, 1.0, 1.0);  // on the far plane: behind everything else
}
)";

inline const char* kSkyFragment = R"(
in float vHeight;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform float uHorizonY;
out vec4 fragColor;
void main() {
    float t = clamp((vHeight - uHorizonY) / max(1.0 - uHorizonY, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uTop, pow(t, 0.6)), 1.0);
}
)";

}  // namespace qv::Shaders
