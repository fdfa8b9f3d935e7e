#pragma once
// Draws Dear ImGui's draw data with our own GL layer (GlApi), the same on OpenGL 3.3 core and on
// OpenGL ES 3.0 (the shader is written once for both, see shaderSource): one program, one vertex
// and one index buffer filled each frame, a scissor per command and the texture each command
// names (the font atlas, which init uploads). Large lists are drawn with their vertex offsets.
// Leaves blending, scissor, depth and culling as the 3D renderer expects them: off.
#include <string>

#include "app/render/GlApi.h"

struct ImDrawData;

namespace siren {

class ImGuiGlRenderer {
public:
    ImGuiGlRenderer() = default;
    ~ImGuiGlRenderer() { shutdown(); }
    ImGuiGlRenderer(const ImGuiGlRenderer&) = delete;
    ImGuiGlRenderer& operator=(const ImGuiGlRenderer&) = delete;

    // With a current context whose entry points are loaded (loadGl) and the ImGui context's fonts
    // added. False with `error` when the shader does not build.
    bool init(ShaderDialect dialect, std::string& error);
    void shutdown();
    // Into the framebuffer that is bound, over its whole size.
    void render(const ImDrawData* data);

private:
    GLuint program_ = 0, vao_ = 0, vertices_ = 0, indices_ = 0, font_ = 0;
    GLint projection_ = -1, texture_ = -1;
};

} // namespace siren
