/*
 * Turns ImGui's draw lists into GL draw calls. init builds the program, vertex array, buffers and
 * font texture, and render does nothing until it has succeeded: a nonzero program_ marks the
 * renderer as ready for render and shutdown alike. For each list render refills the two shared
 * buffers, then walks the commands, choosing the scissor, texture and first vertex of each.
 * Earlier GL state is not saved, so code drawing afterwards must bind its own program, vertex
 * array and texture.
 */
#include "app/ui/ImGuiGlRenderer.h"

#include <cstddef>
#include <cstdint>
#include <imgui.h>

namespace siren {

namespace {

constexpr const char* kUiVertexShader = R"(
in vec2 aPosition;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kUiFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// Fixed attribute locations: init gives them to buildProgram and pointAttributes uses the same
// numbers, so both must change together.
constexpr GLuint kUiPosition = 0, kUiUv = 1, kUiColor = 2;

// The vertex layout, starting `firstVertex` vertices into the bound buffer.
void pointAttributes(size_t firstVertex) {
    // Moving the attribute pointers stands in for a base-vertex draw, which OpenGL ES 3.0 core
    // lacks. With a 20-byte ImDrawVert and firstVertex 100 the positions start at byte 2000, so
    // index 0 reads vertex 100.
    const size_t base = firstVertex * sizeof(ImDrawVert);
    auto at = [base](size_t member) { return reinterpret_cast<const void*>(base + member); };
    gl.VertexAttribPointer(kUiPosition, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, pos)));
    gl.VertexAttribPointer(kUiUv, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, uv)));
    // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
    gl.VertexAttribPointer(kUiColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, col)));
}

} // namespace

bool ImGuiGlRenderer::init(ShaderDialect dialect, std::string& error) {
    // A repeated init starts afresh instead of leaking the earlier GL objects.
    shutdown();
    program_ = buildProgram(kUiVertexShader, kUiFragmentShader, dialect,
                            {{"aPosition", kUiPosition}, {"aUv", kUiUv}, {"aColor", kUiColor}}, error);
    if (!program_) {
        error = "the UI shader: " + error;
        return false;
    }
    projection_ = gl.GetUniformLocation(program_, "uProjection");
    texture_ = gl.GetUniformLocation(program_, "uTexture");
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &vertices_);
    gl.GenBuffers(1, &indices_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vertices_);
    // The index buffer binding belongs to the vertex array, as do the enabled attributes, so both
    // are set while vao_ is bound.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    for (GLuint a : {kUiPosition, kUiUv, kUiColor}) gl.EnableVertexAttribArray(a);
    pointAttributes(0);
    gl.BindVertexArray(0);

    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // This builds the atlas if needed, which is why the fonts must be added before init. The
    // pixels stay owned by the atlas.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    gl.GenTextures(1, &font_);
    gl.BindTexture(GL_TEXTURE_2D, font_);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    // The texture's GL name travels inside ImTextureID; render casts it back for each command.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_)));
    io.BackendRendererName = "siren-gl";
    // Promises that render honours VtxOffset, which lets ImGui put more than 65,536 vertices in
    // one list with 16-bit indices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    return true;
}

void ImGuiGlRenderer::shutdown() {
    // Makes a second call harmless, including the destructor's. After a successful init the GL
    // context must still be current here.
    if (!program_) return;
    gl.DeleteProgram(program_);
    gl.DeleteVertexArrays(1, &vao_);
    gl.DeleteBuffers(1, &vertices_);
    gl.DeleteBuffers(1, &indices_);
    gl.DeleteTextures(1, &font_);
    program_ = vao_ = vertices_ = indices_ = font_ = 0;
    // The ImGui context may already be gone by now; if not, its atlas must not keep the name of a
    // deleted texture.
    if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(nullptr);
}

void ImGuiGlRenderer::render(const ImDrawData* data) {
    if (!program_ || !data || data->CmdListsCount == 0) return;
    const float fbWidth = data->DisplaySize.x * data->FramebufferScale.x;
    const float fbHeight = data->DisplaySize.y * data->FramebufferScale.y;
    // An empty display, such as a minimised window, would also divide by zero in the projection
    // below.
    if (fbWidth <= 0 || fbHeight <= 0) return;

    gl.Enable(GL_BLEND);
    gl.BlendEquation(GL_FUNC_ADD);
    // The colour blended; the alpha kept for a framebuffer that is read back (screenshots).
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_DEPTH_TEST);
    gl.Enable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, GLsizei(fbWidth), GLsizei(fbHeight));

    // Display coordinates to clip space, y down.
    const float l = data->DisplayPos.x, r = data->DisplayPos.x + data->DisplaySize.x;
    const float t = data->DisplayPos.y, b = data->DisplayPos.y + data->DisplaySize.y;
    // Column by column, as GL expects. For a 1280 by 720 display at the origin, x 0 and 1280
    // become -1 and 1, while y 0 and 720 become 1 and -1.
    const float projection[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0,
                                  (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    gl.UseProgram(program_);
    gl.UniformMatrix4fv(projection_, 1, GL_FALSE, projection);
    gl.Uniform1i(texture_, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vertices_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);

    const ImVec2 clipOff = data->DisplayPos, clipScale = data->FramebufferScale;
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // New storage for each list: draws already issued keep the data they were given, so one
        // buffer can serve all lists.
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size * int(sizeof(ImDrawVert))), list->VtxBuffer.Data,
                      GL_STREAM_DRAW);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->IdxBuffer.Size * int(sizeof(ImDrawIdx))),
                      list->IdxBuffer.Data, GL_STREAM_DRAW);
        // The vertex start now in force, to avoid setting the pointers again for each command.
        // Offsets count from the list's own first vertex, so it begins at 0 for every list.
        size_t pointedAt = 0;
        pointAttributes(0);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                // ImDrawCallback_ResetRenderState is a marker value, not a function, and must not
                // be called.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - clipOff.x) * clipScale.x, y0 = (cmd.ClipRect.y - clipOff.y) * clipScale.y;
            const float x1 = (cmd.ClipRect.z - clipOff.x) * clipScale.x, y1 = (cmd.ClipRect.w - clipOff.y) * clipScale.y;
            // A clip rectangle turned inside out would give glScissor a negative size, which is a
            // GL error.
            if (x1 <= x0 || y1 <= y0 || cmd.ElemCount == 0) continue;
            // GL counts scissor rows from the bottom, ImGui from the top: in a framebuffer 720
            // high, a clip from y 100 to 300 starts at 420 and is 200 high.
            gl.Scissor(GLint(x0), GLint(fbHeight - y1), GLsizei(x1 - x0), GLsizei(y1 - y0));
            gl.BindTexture(GL_TEXTURE_2D, GLuint(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            if (cmd.VtxOffset != pointedAt) {
                pointedAt = cmd.VtxOffset;
                pointAttributes(pointedAt);
            }
            // IdxOffset counts indices, whereas GL wants bytes into the bound index buffer.
            gl.DrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), indexType,
                            reinterpret_cast<const void*>(size_t(cmd.IdxOffset) * sizeof(ImDrawIdx)));
        }
    }
    gl.BindVertexArray(0);
    gl.UseProgram(0);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
}

} // namespace siren
