#include "app/render/Renderer.h"

#include "engine/platform/Accessibility.h"

#include <cstddef>
#include <cstring>

#include "app/render/Shaders.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Accessibility.h"

namespace siren {

namespace {
constexpr GLuint kPosition = 0, kNormal = 1, kModel = 2, kColor = 6, kEmissive = 7;
constexpr GLuint kCorner = 0;
} // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default; // GL objects go with the context; shutdown() frees them earlier

bool Renderer::init(GlProcLoader loader, ShaderDialect dialect, const std::filesystem::path& assetRoot,
                    std::string& error) {
    std::string missing;
    if (!loadGl(loader, missing)) {
        error = "the OpenGL function " + missing + " is missing (OpenGL 3.3 core or OpenGL ES 3.0 is needed)";
        return false;
    }
    const std::initializer_list<AttributeSlot> meshInputs = {
        {"aPosition", kPosition}, {"aNormal", kNormal}, {"aModel", kModel}, {"aColor", kColor}, {"aEmissive", kEmissive}};
    meshProgram_ = buildProgram(kMeshVertexShader, kMeshFragmentShader, dialect, meshInputs, error);
    if (!meshProgram_) {
        error = "mesh shader: " + error;
        return false;
    }
    const std::string fogAtCorners = std::string("#define FOG_AT_CORNERS\n") + kMeshVertexShader;
    vertexFogProgram_ = buildProgram(fogAtCorners.c_str(), kColorFragmentShader, dialect, meshInputs, error);
    if (!vertexFogProgram_) {
        error = "mesh shader (fog per corner): " + error;
        return false;
    }
    skyProgram_ = buildProgram(kSkyVertexShader, kSkyFragmentShader, dialect, {{"aCorner", kCorner}}, error);
    if (!skyProgram_) {
        error = "sky shader: " + error;
        return false;
    }
    auto u = [&](GLuint p, const char* n) { return gl.GetUniformLocation(p, n); };
    for (auto [program, out] : {std::pair{meshProgram_, &meshUniforms_}, std::pair{vertexFogProgram_, &vertexFogUniforms_}})
        *out = {program,
                u(program, "uViewProj"),
                u(program, "uEye"),
                u(program, "uSunDir"),
                u(program, "uSunColor"),
                u(program, "uSkyAmbient"),
                u(program, "uGroundAmbient"),
                u(program, "uFogColor"),
                u(program, "uFogDensity")};
    su_ = {u(skyProgram_, "uInvViewProj"), u(skyProgram_, "uZenith"), u(skyProgram_, "uHorizon"),
           u(skyProgram_, "uSunDir"), u(skyProgram_, "uGround")};

    gl.GenBuffers(1, &instanceBuffer_);
    // The sky grid: kSkyColumns x kSkyRows cells over clip space, wound like the plain clip space.
    std::vector<float> corners;
    for (int r = 0; r <= kSkyRows; ++r)
        for (int c = 0; c <= kSkyColumns; ++c) {
            corners.push_back(-1.0f + 2.0f * float(c) / kSkyColumns);
            corners.push_back(-1.0f + 2.0f * float(r) / kSkyRows);
        }
    std::vector<uint16_t> cells;
    for (int r = 0; r < kSkyRows; ++r)
        for (int c = 0; c < kSkyColumns; ++c) {
            auto at = [](int rr, int cc) { return uint16_t(rr * (kSkyColumns + 1) + cc); };
            cells.insert(cells.end(), {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r, c), at(r + 1, c + 1), at(r + 1, c)});
        }
    skyIndexCount_ = GLsizei(cells.size());
    gl.GenVertexArrays(1, &skyVao_);
    gl.BindVertexArray(skyVao_);
    gl.GenBuffers(1, &skyVbo_);
    gl.BindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(float)), corners.data(), GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(kCorner);
    gl.VertexAttribPointer(kCorner, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.GenBuffers(1, &skyIbo_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(cells.size() * sizeof(uint16_t)), cells.data(), GL_STATIC_DRAW);
    gl.BindVertexArray(0);

    std::vector<std::string> problems;
    std::filesystem::path file = assetRoot / "materials.json";
    if (!materials_.loadFile(file, problems))
        for (auto& p : problems) Log::error(p);
    if (GLenum e = gl.GetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    ready_ = true;
    return true;
}

void Renderer::shutdown() {
    if (!ready_) return;
    for (auto& [_, m] : meshes_) {
        gl.DeleteVertexArrays(1, &m.vao);
        gl.DeleteBuffers(1, &m.vbo);
        gl.DeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    gl.DeleteBuffers(1, &instanceBuffer_);
    gl.DeleteBuffers(1, &skyVbo_);
    gl.DeleteBuffers(1, &skyIbo_);
    gl.DeleteVertexArrays(1, &skyVao_);
    gl.DeleteProgram(meshProgram_);
    gl.DeleteProgram(vertexFogProgram_);
    gl.DeleteProgram(skyProgram_);
    ready_ = false;
}

const Renderer::GpuMesh& Renderer::gpuMesh(const ModelPart& part) {
    auto it = meshes_.find(&part);
    if (it != meshes_.end()) return it->second;
    GpuMesh m;
    gl.GenVertexArrays(1, &m.vao);
    gl.BindVertexArray(m.vao);
    gl.GenBuffers(1, &m.vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(part.mesh.vertices.size() * sizeof(Vertex)), part.mesh.vertices.data(),
                  GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(kPosition);
    gl.VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           reinterpret_cast<const void*>(offsetof(Vertex, position)));
    gl.EnableVertexAttribArray(kNormal);
    gl.VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    gl.GenBuffers(1, &m.ibo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(part.mesh.indices.size() * sizeof(uint32_t)),
                  part.mesh.indices.data(), GL_STATIC_DRAW);
    for (GLuint k = 0; k < 6; ++k) {
        gl.EnableVertexAttribArray(kModel + k);
        gl.VertexAttribDivisor(kModel + k, 1);
    }
    m.count = GLsizei(part.mesh.indices.size());
    gl.BindVertexArray(0);
    return meshes_.emplace(&part, m).first->second;
}

void Renderer::drawInstances(const ModelPart& part, size_t first, size_t count) {
    const GpuMesh& m = gpuMesh(part);
    gl.BindVertexArray(m.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    size_t base = first * sizeof(InstanceData);
    for (GLuint col = 0; col < 4; ++col)
        gl.VertexAttribPointer(kModel + col, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                               reinterpret_cast<const void*>(base + offsetof(InstanceData, model) + col * sizeof(Vec4)));
    gl.VertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                           reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
    gl.VertexAttribPointer(kEmissive, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                           reinterpret_cast<const void*>(base + offsetof(InstanceData, emissive)));
    gl.DrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, GLsizei(count));
}

void Renderer::drawSky(const ViewSetup& view) {
    gl.UseProgram(skyProgram_);
    Mat4 inv = glm::inverse(view.viewProjection);
    gl.UniformMatrix4fv(su_.invViewProj, 1, GL_FALSE, &inv[0][0]);
    gl.Uniform3fv(su_.zenith, 1, &lighting_.skyZenith[0]);
    gl.Uniform3fv(su_.horizon, 1, &lighting_.skyHorizon[0]);
    gl.Uniform3fv(su_.sunDir, 1, &lighting_.sunDirection[0]);
    Vec3 ground = lighting_.skyHorizon * 0.8f;
    gl.Uniform3fv(su_.ground, 1, &ground[0]);
    gl.BindVertexArray(skyVao_);
    gl.DrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_SHORT, nullptr);
}

void Renderer::setMeshUniforms(const MeshUniforms& m, const ViewSetup& view) {
    gl.UseProgram(m.program);
    gl.UniformMatrix4fv(m.viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
    gl.Uniform3fv(m.eye, 1, &view.eye[0]);
    gl.Uniform3fv(m.sunDir, 1, &lighting_.sunDirection[0]);
    gl.Uniform3fv(m.sunColor, 1, &lighting_.sunColor[0]);
    gl.Uniform3fv(m.skyAmbient, 1, &lighting_.skyAmbient[0]);
    gl.Uniform3fv(m.groundAmbient, 1, &lighting_.groundAmbient[0]);
    gl.Uniform3fv(m.fogColor, 1, &lighting_.skyHorizon[0]);
    gl.Uniform1f(m.fogDensity, lighting_.fogDensity);
}

void Renderer::render(World& world, int width, int height) {
    if (!ready_ || width <= 0 || height <= 0) return;
    ViewSetup view = cameraView(world, float(width) / float(height));
    // Past this the fog leaves under 1 % of an object's own colour.
    float fogEnd = lighting_.fogDensity > 0 ? 2.15f / lighting_.fogDensity : 1e30f;
    // The guidance arrow and the light bars in the colours of the player's colour vision.
    const ColourVision vision = accessibility(world).colourVision;
    materials_.setVariant(vision == ColourVision::Off ? std::string() : colourVisionName(vision));
    list_.build(world, view, models_, materials_, fogEnd, height);

    // Every instance of the frame goes into one buffer, solid batches first, then transparent ones.
    std::vector<InstanceData>& all = frameInstances_;
    all.clear();
    std::vector<size_t>& batchStart = batchStart_;
    batchStart.clear();
    for (auto& b : list_.batches()) {
        batchStart.push_back(all.size());
        all.insert(all.end(), b.instances.begin(), b.instances.end());
    }
    size_t transparentStart = all.size();
    for (auto& t : list_.transparent()) all.push_back(t.instance);
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    size_t bytes = all.size() * sizeof(InstanceData);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else if (bytes > 0) {
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW); // orphan
    }
    if (bytes > 0) gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), all.data());

    gl.Viewport(0, 0, width, height);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(lighting_.skyHorizon.x, lighting_.skyHorizon.y, lighting_.skyHorizon.z, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    gl.FrontFace(GL_CW); // the view flips Z (engine +Z forward), which mirrors the winding

    setMeshUniforms(vertexFogUniforms_, view);
    setMeshUniforms(meshUniforms_, view);
    GLuint current = meshProgram_;
    const auto& batches = list_.batches();
    for (size_t i : list_.drawOrder()) {
        GLuint wanted = batches[i].largestRadius <= kVertexFogRadius ? vertexFogProgram_ : meshProgram_;
        if (wanted != current) gl.UseProgram(current = wanted);
        drawInstances(*batches[i].part, batchStart[i], batches[i].instances.size());
    }

    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE); // the sky grid is wound for the plain (unmirrored) clip space
    drawSky(view);
    gl.Enable(GL_CULL_FACE);

    if (!list_.transparent().empty()) {
        gl.UseProgram(meshProgram_);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const auto& tr = list_.transparent();
        for (size_t i = 0; i < tr.size(); ++i)
            drawInstances(*tr[i].part, transparentStart + i, 1);
        gl.Disable(GL_BLEND);
    }
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_DEPTH_TEST);
    gl.BindVertexArray(0);
    gl.UseProgram(0);
}

void Renderer::clear(int width, int height) {
    if (!ready_ || width <= 0 || height <= 0) return;
    gl.Viewport(0, 0, width, height);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool Renderer::readPixels(int width, int height, std::vector<uint8_t>& rgba) const {
    if (!ready_ || width <= 0 || height <= 0) return false;
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (gl.GetError() != GL_NO_ERROR) return false;
    // GL rows start at the bottom.
    size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + size_t(y) * row;
        uint8_t* b = rgba.data() + size_t(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return true;
}

} // namespace siren
