/*
 * Holds the renderer's GLSL as string constants, in vertex and fragment pairs for meshes, the
 * shadow pass, the sky, particles and coloured lines. Within a pair the stages meet by name: an
 * `in` of the fragment source needs an `out` of the same name and type in the vertex source, or
 * the program does not link. Attribute locations are fixed in the sources, so a vertex layout has
 * to follow them.
 */
#include "engine/render/detail/Shaders.h"

namespace engine::detail::shaders {

// Shared by every fragment shader: fog towards the horizon colour. Colours are used as they
// are written (gamma space, as phone games draw): a white-lit surface shows its own colour.
#define BL_COMMON_FRAGMENT                                                           \
    "uniform vec4 uFog;\n" /* start, end, enabled, unused */                         \
    "uniform vec3 uFogColor;\n"                                                      \
    "vec3 ApplyFog(vec3 c, float dist) {\n"                                          \
    "    if (uFog.z < 0.5) return c;\n"                                              \
    "    float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);\n" \
    "    return mix(c, uFogColor, f * f * (3.0 - 2.0 * f));\n"                       \
    "}\n"                                                                            \
    "vec3 Encode(vec3 c) { return clamp(c, 0.0, 1.0); }\n"

// A matrix attribute takes one location per column: aModel fills 4 to 7 and aNormalMatrix 8 to 10,
// which is why aTint sits at 11. vNormal may have any length here; the fragment stage normalizes
// it after interpolation.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
// Per instance: the model matrix, the normal matrix and the material colour.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
layout(location = 11) in vec4 aTint;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightSpace;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aTint * aColor;
    vLightSpace = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

const char* const kMeshFragment = BL_COMMON_FRAGMENT R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightSpace;
uniform int uLit;
uniform int uFlat;
uniform int uShadowed;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec3 uLightDir;      // the direction light travels
uniform vec3 uLightColor;    // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uShadowParams;  // strength, filter radius in texels, texel size
layout(location = 0) out vec4 fragColor;

float Shadow(vec3 n) {
    vec3 p = vLightSpace.xyz / vLightSpace.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0);
    float bias = 0.0008 + 0.0025 * slope;
    float step = uShadowParams.y * uShadowParams.z;
    // 4 x 4 taps, each a bilinear comparison of four texels: a soft edge from 16 reads.
    float sum = 0.0;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            sum += texture(uShadowMap, vec3(p.xy + (vec2(float(x), float(y)) - 1.5) * step * 0.667, p.z - bias));
    float lit = sum / 16.0;
    return mix(1.0, lit, uShadowParams.x);
}

void main() {
    vec4 albedo = vColor * texture(uTexture, vUv);
    vec3 c = albedo.rgb;
    if (uLit != 0) {
        vec3 n;
        if (uFlat != 0) n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
        else n = normalize(vNormal);
        if (dot(n, uCameraPos - vWorld) < 0.0) n = -n;
        float diffuse = max(dot(n, -uLightDir), 0.0);
        float shadow = uShadowed != 0 ? Shadow(n) : 1.0;
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        c = albedo.rgb * (ambient + uLightColor * diffuse * shadow);
    }
    c = ApplyFog(c, distance(vWorld, uCameraPos));
    fragColor = vec4(Encode(c), albedo.a);
}
)";

// Must stay the same product as vLightSpace in kMeshVertex: the depth stored here is compared with
// that one, and a change to one alone would move shadows off their casters.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;  // per instance
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPosition, 1.0); }
)";

// The colour carries no information; the mesh shader compares depth, which comes from gl_Position.
const char* const kShadowFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Needs no vertex attributes: ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), a triangle whose
// inside contains the whole -1..1 square.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The view ray runs from the pixel's near-plane point to its far-plane point, both taken back to
// world space. The power 0.45 packs the change near the horizon: at dir.y = 0.1 the colour is
// already about 35% of the way to uSkyTop. The noise is added after the clamp so that it also
// reaches pure black and white.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
layout(location = 0) out vec4 fragColor;
vec3 Encode(vec3 c) { return clamp(c, 0.0, 1.0); }
void main() {
    vec4 a = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c;
    if (dir.y >= 0.0) c = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.45));
    else c = mix(uSkyHorizon, uSkyBottom, smoothstep(0.0, 0.5, -dir.y));
    // Half a step of noise hides the bands of a slow gradient in 8-bit colour.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    fragColor = vec4(Encode(c) + (noise - 0.5) / 255.0, 1.0);
}
)";

// With size 0.2 at distance 2, pull is 0.1 and keep is 0.95, so the smaller disc at 1.9 covers the
// same screen area. Capping pull at half the distance keeps the centre from passing the camera.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aCentre;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
uniform vec3 uCameraPos;
void main() {
    // Pull the disc towards the camera by its radius (shrunk to keep its size on screen), so a
    // particle touching a surface is not cut by it in a hard line.
    vec3 toCamera = uCameraPos - aCentre;
    float d = max(length(toCamera), 1e-4);
    float pull = min(aSize * 0.5, d * 0.5);
    float keep = (d - pull) / d;
    vec3 world = aCentre + toCamera / d * pull +
                 (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * (aSize * 0.5 * keep);
    vCorner = aCorner;
    vColor = aColor;
    vWorld = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Opaque up to 0.35 of the radius, half faded at 0.675 and gone at 1, so the quad's corners are
// discarded. The additive branch multiplies by alpha itself, since its output alpha is fixed at 1.
const char* const kParticleFragment = BL_COMMON_FRAGMENT R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform int uAdditive;
layout(location = 0) out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float alpha = vColor.a * (1.0 - smoothstep(0.35, 1.0, d));
    if (alpha <= 0.002) discard;
    vec3 c = ApplyFog(vColor.rgb, distance(vWorld, uCameraPos));
    if (uAdditive != 0) fragColor = vec4(Encode(c) * alpha, 1.0);
    else fragColor = vec4(Encode(c), alpha);
}
)";

// Positions are already in world space, so there is no model matrix. The two attributes make up
// the seven floats of kRibbonFloats.
const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Neither fog nor lighting applies: a line keeps its colour at any distance.
const char* const kLineFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace engine::detail::shaders
