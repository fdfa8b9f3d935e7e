#pragma once
// Shader bodies, written once for GLSL 330 core and GLSL ES 300; the loader adds the version line
// and the default precision (see GlApi.h).

namespace siren {

// Lit per vertex: the city's parts are flat-faced, so a face's normal is the same at its corners
// and per-pixel lighting would only repeat the sum on every pixel (llvmpipe pays per pixel).
// The fog stays per pixel, from the interpolated offset, unless FOG_AT_CORNERS is defined: for
// objects small enough that the fog hardly changes across one face it is mixed in at the corners
// and the pixels only copy the colour (kColorFragmentShader; about a fifth cheaper per pixel).
inline constexpr const char* kMeshVertexShader = R"(
in vec3 aPosition;
in vec3 aNormal;
in mat4 aModel;
in vec4 aColor;
in vec4 aEmissive;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec4 vColor;
#ifdef FOG_AT_CORNERS
uniform vec3 uFogColor;
uniform float uFogDensity;
#else
out vec3 vFromEye;
#endif
void main() {
    vec4 wp = aModel * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(aModel) * aNormal);
    float sun = max(dot(n, uSunDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = aColor.rgb * (ambient + uSunColor * sun) + aEmissive.rgb;
#ifdef FOG_AT_CORNERS
    vec3 f = (wp.xyz - uEye) * uFogDensity;
    vColor = vec4(mix(lit, uFogColor, 1.0 - exp(-dot(f, f))), aColor.a);
#else
    vColor = vec4(lit, aColor.a);
    // The offset, not its length: a long road slab has only far-away corners, and a distance
    // interpolated between them would fog the piece right under the camera.
    vFromEye = wp.xyz - uEye;
#endif
    gl_Position = uViewProj * wp;
}
)";

inline constexpr const char* kColorFragmentShader = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

inline constexpr const char* kMeshFragmentShader = R"(
in vec4 vColor;
in vec3 vFromEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec3 f = vFromEye * uFogDensity;
    float fog = 1.0 - exp(-dot(f, f));
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a);
}
)";

// The sky is a grid over the screen coloured at its corners: the gradient and the sun's halo are
// smooth, and per-pixel work would be paid on every uncovered pixel (llvmpipe pays per pixel).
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
    gl_Position = vec4(aCorner, 1.0, 1.0); // on the far plane: only uncovered pixels pass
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
