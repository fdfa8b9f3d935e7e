#pragma once
// Shader bodies, written once for GLSL 330 core and GLSL ES 300; the loader adds the version line
// and the default precision (see GlApi.h), and each program's #defines.
//
// Colour: lighting is summed in linear light per corner and stored sRGB-encoded (the framebuffer
// holds what the screen shows). Textures hold encoded texels (their mip levels were averaged in
// linear light when they were made), and a texel is multiplied by the corner's encoded light:
// with the encoding close to a power curve, encode(texel x light) = encode(texel) x encode(light)
// near enough, so the pixels pay no conversion at all. The fog and the blending of see-through things work on the
// encoded values. Vertex colours are sRGB-encoded bytes, decoded per corner; instance colours
// arrive linear.

namespace siren {

// Meshes, lit per vertex: the parts are flat-faced or smooth enough that a face's corners carry the
// lighting, and llvmpipe pays for every pixel's work. Variants by #define:
//   TEXTURED          base colour texture (a model file's); EMISSIVE_TEXTURE adds its emissive one
//   ATLAS             the city's texture array; the vertex colour's alpha is the layer, the
//                     texel's alpha how much the vertex colour tints it
//   ALPHA_MASK        cut-out: pixels under the cutoff are discarded
//   FOG_AT_CORNERS    the fog is mixed in per corner (objects small enough that it hardly changes
//                     across one face); otherwise per pixel from the interpolated offset
inline constexpr const char* kMeshVertexShader = R"(
// The sRGB curve both ways, cheaply (a few multiplies and square roots instead of pow, which a
// software rasterizer pays for at every corner): within half a percent of the exact curve.
vec3 decodeSrgb(vec3 c) {
    return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878);
}
vec3 encodeSrgb(vec3 x) {
    x = max(x, vec3(0.0));
    vec3 s1 = sqrt(x);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    return max(0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * x, vec3(0.0));
}
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUV;
in vec4 aColor;
in mat4 aModel;
in vec4 aTint;
in vec4 aEmissive;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
#if defined(TEXTURED) || defined(ATLAS)
out vec4 vLit;
out vec3 vEmit;
out vec2 vUV;
#else
out vec4 vColor;
#endif
#ifdef ATLAS
out float vLayer;
out vec3 vLight;
#endif
#ifdef FOG_AT_CORNERS
out float vFog;
#else
out vec3 vFromEye;
#endif
void main() {
    vec4 wp = aModel * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(aModel) * aNormal);
    float sun = max(dot(n, uSunDir), 0.0);
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * sun;
    vec3 albedo = decodeSrgb(aColor.rgb) * aTint.rgb;
#ifdef ATLAS
    float alpha = aTint.a;
    vLayer = floor(aColor.a * 255.0 + 0.5);
    vLight = encodeSrgb(light);
#else
    float alpha = aColor.a * aTint.a;
#endif
#if defined(TEXTURED) || defined(ATLAS)
    vLit = vec4(encodeSrgb(albedo * light), alpha);
    vEmit = encodeSrgb(aEmissive.rgb);
    vUV = aUV;
#else
    vColor = vec4(encodeSrgb(albedo * light + aEmissive.rgb), alpha);
#endif
#ifdef FOG_AT_CORNERS
    vec3 f = (wp.xyz - uEye) * uFogDensity;
    vFog = 1.0 - exp(-dot(f, f));
#else
    // The offset, not its length: a long road slab has only far-away corners, and a distance
    // interpolated between them would fog the piece right under the camera.
    vFromEye = wp.xyz - uEye;
#endif
    gl_Position = uViewProj * wp;
}
)";

inline constexpr const char* kMeshFragmentShader = R"(
#if defined(TEXTURED) || defined(ATLAS)
in vec4 vLit;
in vec3 vEmit;
in vec2 vUV;
#else
in vec4 vColor;
#endif
#ifdef ATLAS
in float vLayer;
in vec3 vLight;
uniform sampler2DArray uAtlas;
#endif
#ifdef TEXTURED
uniform sampler2D uBase;
#endif
#ifdef EMISSIVE_TEXTURE
uniform sampler2D uEmissiveMap;
#endif
#ifdef ALPHA_MASK
uniform float uAlphaCutoff;
#endif
#ifdef FOG_AT_CORNERS
in float vFog;
#else
in vec3 vFromEye;
uniform float uFogDensity;
#endif
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
#ifdef FOG_AT_CORNERS
    float fog = vFog;
#else
    vec3 f = vFromEye * uFogDensity;
    float fog = 1.0 - exp(-dot(f, f));
#endif
#if defined(TEXTURED) || defined(ATLAS)
#ifdef ATLAS
    // The texel's alpha says how much the surface's colour tints it (glass keeps its own).
    vec4 t = texture(uAtlas, vec3(vUV, vLayer));
    vec4 c = vec4(t.rgb * mix(vLight, vLit.rgb, t.a), vLit.a);
#else
    vec4 c = texture(uBase, vUV) * vLit;
#endif
#ifdef ALPHA_MASK
    if (c.a < uAlphaCutoff) discard;
#endif
#ifdef EMISSIVE_TEXTURE
    vec3 lit = c.rgb + vEmit * texture(uEmissiveMap, vUV).rgb;
#else
    vec3 lit = c.rgb + vEmit;
#endif
    vec4 color = vec4(lit, c.a);
#else
    vec4 color = vColor;
#ifdef ALPHA_MASK
    if (color.a < uAlphaCutoff) discard;
#endif
#endif
    fragColor = vec4(mix(color.rgb, uFogColor, fog), color.a);
}
)";

// Flat quads built on the CPU each frame (and the city's ground shading under walls): blob
// shadows, skid marks, light pools, glow sprites and particles. The texture is a soft round spot;
// its alpha times the vertex colour's says how strongly the quad acts. Variants by #define:
//   SHADE    darkens what is behind (blended DST_COLOR x ZERO): the colour is the shade at full strength
//   ADD      adds light (blended ONE, ONE)
//   (none)   ordinary see-through colour (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)
// The fog fades each quad away with distance.
inline constexpr const char* kSpriteVertexShader = R"(
in vec3 aPosition;
in vec2 aUV;
in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform float uFogDensity;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec3 f = (aPosition - uEye) * uFogDensity;
    float keep = exp(-dot(f, f));
    vUV = aUV;
    vColor = vec4(aColor.rgb, aColor.a * keep);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kSpriteFragmentShader = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uSpot;
out vec4 fragColor;
void main() {
    float a = texture(uSpot, vUV).a * vColor.a;
#if defined(SHADE)
    fragColor = vec4(mix(vec3(1.0), vColor.rgb, a), 1.0);
#elif defined(ADD)
    fragColor = vec4(vColor.rgb * a, 1.0);
#else
    fragColor = vec4(vColor.rgb, a);
#endif
}
)";

// The sky is a grid over the screen coloured at its corners: the gradient and the sun's halo are
// smooth, and per-pixel work would be paid on every pixel of the view (llvmpipe pays per pixel).
// It is drawn first, untested, and the city over it.
inline constexpr const char* kSkyVertexShader = R"(
in vec2 aCorner;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
out vec3 vColor;
void main() {
    vec4 a = uInvViewProj * vec4(aCorner, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(aCorner, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c;
    if (dir.y >= 0.0) c = mix(uHorizon, uZenith, sqrt(dir.y));
    else c = mix(uHorizon, uGround, clamp(-dir.y * 4.0, 0.0, 1.0));
    float s = max(dot(dir, uSunDir), 0.0);
    float s4 = s * s;
    s4 *= s4;
    c += vec3(1.0, 0.95, 0.8) * (s4 * s4 * s4 * 0.14);
    vColor = c;
    gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragmentShader = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

} // namespace siren
