#pragma once
// Shader bodies, written once for GLSL 330 core and GLSL ES 300; the loader adds the version line
// and the default precision (see GlApi.h).

namespace siren {

inline constexpr const char* kMeshVertexShader = R"(
in vec3 aPosition;
in vec3 aNormal;
in mat4 aModel;
in vec4 aColor;
in vec4 aEmissive;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmissive;
out float vDistance;
void main() {
    vec4 wp = aModel * vec4(aPosition, 1.0);
    vNormal = mat3(aModel) * aNormal;
    vColor = aColor;
    vEmissive = aEmissive.rgb;
    vDistance = length(wp.xyz - uEye);
    gl_Position = uViewProj * wp;
}
)";

inline constexpr const char* kMeshFragmentShader = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmissive;
in float vDistance;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uSunDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 c = vColor.rgb * (ambient + uSunColor * sun) + vEmissive;
    float d = vDistance * uFogDensity;
    float fog = 1.0 - exp(-d * d);
    fragColor = vec4(mix(c, uFogColor, clamp(fog, 0.0, 1.0)), vColor.a);
}
)";

inline constexpr const char* kSkyVertexShader = R"(
in vec2 aCorner;
out vec2 vNdc;
void main() {
    vNdc = aCorner;
    gl_Position = vec4(aCorner, 1.0, 1.0); // on the far plane: only uncovered pixels pass
}
)";

inline constexpr const char* kSkyFragmentShader = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c;
    if (dir.y >= 0.0) c = mix(uHorizon, uZenith, pow(dir.y, 0.55));
    else c = mix(uHorizon, uGround, clamp(-dir.y * 4.0, 0.0, 1.0));
    float s = max(dot(dir, uSunDir), 0.0);
    c += vec3(1.0, 0.95, 0.8) * (pow(s, 900.0) * 0.9 + pow(s, 12.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

} // namespace siren
