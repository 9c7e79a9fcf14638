#pragma once
// The GLSL of the world's passes. The world's program comes in variants, each compiled with the
// few features it draws (its surface pattern, a texture or none, lamps lit per pixel, sun shadows,
// a wet ground, the kind of fog) switched on by defines: a software rasteriser pays for every
// instruction of a shader for every pixel, so what a surface does not need must not be in its
// program at all (it runs both sides of a branch, so a branch saves nothing). What varies per object
// reaches the pixels flat, not interpolated. The lamp term
// is shared by the vertex stage (lamps lit per vertex) and the fragment stage (an object's nearest
// lamps lit per pixel), and both read the same lamp arrays the renderer fills for the frame.
namespace trayek::world_shaders {

constexpr int kMaxLamps = 16;  // lamps near the camera handed to the shaders each frame
constexpr int kLampsPerObject = 4;
// Lamp 0 of the arrays is a dark one far away: an object with fewer lamps points its other
// slots at it, so the shaders light every slot without a branch.
constexpr int kLampSlots = kMaxLamps + 1;

// Surface patterns drawn by the shader, chosen by the material's shader name.
enum Pattern { kPlain = 0, kFacade = 1, kAsphalt = 2, kPaving = 3, kGrass = 4 };

inline const char* kLampCommon = R"(
uniform vec4 uLightPos[17];    // xyz position, w range
uniform vec4 uLightColor[17];  // rgb colour times intensity, w 1 for a spot
uniform vec4 uLightDir[17];    // xyz direction, w cosine of the half cone
vec3 Lamp(int i, vec3 p, vec3 n, bool hasNormal) {
    vec3 d = uLightPos[i].xyz - p;
    float dist = length(d);
    float reach = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
    vec3 l = d / max(dist, 1e-4);
    // A point lamp has a cone of cosine -2: every direction is inside it.
    float cone = smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.2), dot(-l, uLightDir[i].xyz));
    float facing = hasNormal ? max(dot(n, l), 0.0) : 1.0;
    return uLightColor[i].rgb * (facing * reach * reach * cone);
}
)";

inline const char* kVertexMain = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;  // w: the surface pattern
layout(location = 9) in vec4 iUvTransform;
layout(location = 10) in vec4 iLamps;    // the object's lamps (indices, 0 for none)
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform float uShadowBias;
out vec3 vWorld;
out vec3 vNormal;
#if TEXTURED
out vec2 vUv;
#endif
flat out vec4 vColor;
flat out vec3 vEmission;
#if VERTEX_LAMPS > 0
out vec3 vLampLight;
#endif
#if SHADOWS
out vec3 vShadow;
#endif
#if PATTERN == 1
out vec3 vPattern;
flat out float vSeed;
#endif
#if PIXEL_LAMPS > 0
flat out ivec4 vLamps;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // The inverse transpose of rotation times scale, without an inverse per vertex.
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(s2, vec3(1e-8)));
    vWorld = world.xyz;
#if TEXTURED
    vUv = aUv * iUvTransform.zw + iUvTransform.xy;
#endif
    vColor = iColor;
    vEmission = iEmission.rgb;
    ivec4 lamps = ivec4(iLamps + 0.5);
    float nl = length(vNormal);
    vec3 n = nl > 1e-6 ? vNormal / nl : vec3(0.0);
#if VERTEX_LAMPS > 0
    // The object's lamps past those lit per pixel are lit here.
    vLampLight = vec3(0.0);
    for (int k = PIXEL_LAMPS; k < PIXEL_LAMPS + VERTEX_LAMPS; ++k) vLampLight += Lamp(lamps[k], vWorld, n, nl > 1e-6);
#endif
#if PIXEL_LAMPS > 0
    vLamps = lamps;
#endif
#if SHADOWS
    // Pushed out along the normal by about a shadow texel, so lit faces do not shadow themselves.
    vShadow = (uShadowMatrix * vec4(vWorld + n * uShadowBias, 1.0)).xyz;
#endif
#if PATTERN == 1
    // A wall of a box-shaped building: metres along the face from its left edge and up from its foot.
    vec3 size = sqrt(s2);
    float across = abs(aNormal.x) > abs(aNormal.z) ? (aPosition.z * sign(aNormal.x) + 0.5) * size.z
                                                   : (-aPosition.x * sign(aNormal.z) + 0.5) * size.x;
    vPattern = vec3(across, (aPosition.y + 0.5) * size.y, abs(aNormal.y) < 0.5 ? 1.0 : 0.0);
    vSeed = fract(sin(dot(floor(iModel3.xz), vec2(12.9898, 78.233))) * 43758.5453);
#endif
    gl_Position = uViewProj * world;
}
)";

inline const char* kFragmentMain = R"(
in vec3 vWorld;
in vec3 vNormal;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
flat in vec4 vColor;
flat in vec3 vEmission;
#if VERTEX_LAMPS > 0
in vec3 vLampLight;
#endif
#if SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
#endif
#if PATTERN == 1
in vec3 vPattern;
flat in float vSeed;
uniform float uNight;
#endif
#if PIXEL_LAMPS > 0
flat in ivec4 vLamps;
#endif
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogParams;
uniform vec3 uFogColor;
uniform float uWet;
out vec4 fragColor;
// Whole powers by multiplying: pow() costs a logarithm and an exponential per pixel.
float Pow4(float x) {
    x *= x;
    return x * x;
}
float Pow12(float x) {
    float x4 = Pow4(x);
    return x4 * x4 * x4;
}
float Pow24(float x) {
    float x12 = Pow12(x);
    return x12 * x12;
}
// A hash of a cell without trigonometry, which a software rasteriser pays dearly for.
float Hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
// How much of a pattern of cells of this size a pixel resolves: 1 sharp, 0 smaller than a pixel.
float Resolved(vec2 cells) {
    vec2 w = fwidth(cells);
    return clamp(2.0 - 4.0 * max(w.x, w.y), 0.0, 1.0);
}
void main() {
#if TEXTURED
    vec4 base = texture(uTexture, vUv) * vColor;
#else
    vec4 base = vColor;
#endif
    vec3 emission = vEmission;
    float nl = length(vNormal);
    vec3 n = nl > 1e-6 ? vNormal / nl : vec3(0.0);
#if PATTERN == 1
    // Windows in bays of 3 m and storeys of 3.2 m above the ground floor; at night some rooms are lit.
    vec2 g = vPattern.xy / vec2(3.0, 3.2);
    vec2 id = floor(g);
    vec2 f = g - id;
    float sharp = Resolved(g) * vPattern.z * step(1.0, id.y);
    float w = step(0.22, f.x) * step(f.x, 0.78) * step(0.3, f.y) * step(f.y, 0.82);
    float h = Hash(id + vSeed * 97.0);
    float lit = step(0.55, h) * uNight * (0.6 + 0.4 * fract(h * 13.0));
    vec3 glass = vec3(0.14, 0.18, 0.24) + 0.06 * h;
    float far = vPattern.z * step(1.0, id.y) * (1.0 - sharp);
    base.rgb = mix(base.rgb, glass, w * sharp + 0.3 * far);
    emission += vec3(1.0, 0.78, 0.45) * (w * lit * sharp + 0.12 * uNight * far);
#elif PATTERN == 2
    // Asphalt: broad worn and patched areas, with a fine grain up close.
    vec2 p = vWorld.xz;
    float wear = sin(p.x * 0.31 + p.y * 0.11) * sin(p.y * 0.37 - p.x * 0.13);
    float patched = step(0.9, Hash(floor(p / 6.0)));
    float grain = (Hash(floor(p * 6.0)) - 0.5) * Resolved(p * 6.0);
    base.rgb *= 0.95 + 0.06 * wear - 0.08 * patched + 0.1 * grain;
#elif PATTERN == 3
    // Paving slabs of 80 cm with dark joints, each slab a little different; kerbs stay plain.
    vec2 g = vWorld.xz / 0.8;
    vec2 id = floor(g);
    vec2 f = abs(g - id - 0.5);
    float joint = step(0.45, max(f.x, f.y));
    base.rgb *= 1.0 - step(0.5, n.y) * (Resolved(g) * (0.2 * joint + 0.08 * Hash(id)) + 0.04);
#elif PATTERN == 4
    // Grass: patches of lusher and drier green.
    vec2 p = vWorld.xz;
    float lush = sin(p.x * 0.13 + p.y * 0.05) * sin(p.y * 0.11 - p.x * 0.04);
    base.rgb *= vec3(0.92 + 0.1 * lush, 0.94 + 0.08 * lush, 0.9 + 0.05 * lush);
#endif
    float sunLit = nl > 1e-6 ? max(dot(n, -uSunDir), 0.0) : 1.0;
#if SHADOWS
    // Outside the map the border answers lit.
    sunLit *= 1.0 - uShadowStrength * (1.0 - texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0))));
#endif
    vec3 light = uAmbient + uSunColor * sunLit;
#if VERTEX_LAMPS > 0
    light += vLampLight;
#endif
#if PIXEL_LAMPS > 0
    for (int k = 0; k < PIXEL_LAMPS; ++k) light += Lamp(vLamps[k], vWorld, n, nl > 1e-6);
#endif
    vec3 rgb = base.rgb * light + emission;
#if WET
    // Rain darkens the ground and makes it mirror the sun and the nearest lamps.
    float ground = step(0.7, n.y) * uWet;
#if WET == 2
    // What stands on the ground only darkens on top; the mirror is the ground's.
    rgb *= 1.0 - 0.4 * ground;
#else
    vec3 view = normalize(uCameraPos - vWorld);
    vec3 mirror = reflect(-view, n);
    vec3 sheen = uSunColor * Pow24(max(dot(mirror, -uSunDir), 0.0)) * sunLit;
#if PIXEL_LAMPS > 0
    for (int k = 0; k < PIXEL_LAMPS; ++k) {
        int i = vLamps[k];
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist = length(d);
        float reach = clamp(1.0 - dist / uLightPos[i].w, 0.0, 1.0);
        sheen += uLightColor[i].rgb * Pow12(max(dot(mirror, d / max(dist, 1e-4)), 0.0)) * reach;
    }
#endif
    float fresnel = Pow4(1.0 - max(dot(n, view), 0.0));
    rgb = mix(rgb, rgb * 0.6 + 0.8 * sheen + 0.25 * fresnel * uFogColor, ground);
#endif
#endif
#if FOG == 1
    float f = clamp((uFogParams.y - length(vWorld - uCameraPos)) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    rgb = mix(uFogColor, rgb, f);
#elif FOG == 2
    rgb = mix(uFogColor, rgb, exp(-uFogParams.z * length(vWorld - uCameraPos)));
#elif FOG == 3
    float fd = uFogParams.z * length(vWorld - uCameraPos);
    rgb = mix(uFogColor, rgb, exp(-fd * fd));
#endif
    fragColor = vec4(rgb, base.a);
}
)";

inline const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0)); }
)";

inline const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the view at the far plane: drawn after the opaque meshes with the depth test,
// it only shades the pixels they left uncovered.
inline const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vDir = far.xyz / far.w - near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    float y = vDir.y * inversesqrt(dot(vDir, vDir));
    fragColor = vec4(y >= 0.0 ? mix(uHorizon, uTop, sqrt(y)) : mix(uHorizon, uGround, min(-y * 4.0, 1.0)), 1.0);
}
)";

}  // namespace trayek::world_shaders
