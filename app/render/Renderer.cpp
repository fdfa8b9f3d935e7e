// Sections: set-up and shutdown | meshes and programs | chunks | sky and sprites | the frame
#include "app/render/Renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "app/render/Shaders.h"
#include "app/render/ViewOrders.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Accessibility.h"

namespace siren {

namespace {
constexpr GLuint kPosition = 0, kNormal = 1, kUV = 2, kColor = 3, kModel = 4, kTint = 8, kEmissive = 9;
constexpr GLuint kCorner = 0;

Vec3 toLinear(Vec3 c) { return Vec3(srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b)); }

const std::initializer_list<AttributeSlot> kMeshInputs = {{"aPosition", kPosition}, {"aNormal", kNormal}, {"aUV", kUV},
                                                          {"aColor", kColor},       {"aModel", kModel},   {"aTint", kTint},
                                                          {"aEmissive", kEmissive}};
const std::initializer_list<AttributeSlot> kSpriteInputs = {{"aPosition", kPosition}, {"aUV", kUV}, {"aColor", kColor}};
} // namespace

// ---- set-up and shutdown -----------------------------------------------------------------------

Renderer::Renderer() = default;
Renderer::~Renderer() = default; // GL objects go with the context; shutdown() frees them earlier

bool Renderer::init(GlProcLoader loader, ShaderDialect dialect, const std::filesystem::path& assetRoot,
                    std::string& error) {
    std::string missing;
    if (!loadGl(loader, missing)) {
        error = "the OpenGL function " + missing + " is missing (OpenGL 3.3 core or OpenGL ES 3.0 is needed)";
        return false;
    }
    dialect_ = dialect;
    // The programs every frame needs are built now, so a driver that refuses them fails here.
    for (int bits : {0, int(kFogAtCorners), int(kAtlas), int(kTextured), kTextured | kFogAtCorners}) {
        if (!meshProgram(bits).program) {
            error = "mesh shader: " + programError_;
            return false;
        }
    }
    struct {
        SpriteProgram* out;
        const char* defines;
    } sprites[] = {{&shadeProgram_, "#define SHADE\n"}, {&lightProgram_, "#define ADD\n"}, {&blendProgram_, ""}};
    for (auto& s : sprites) {
        GLuint p = buildProgram(kSpriteVertexShader, kSpriteFragmentShader, dialect, kSpriteInputs, error, s.defines);
        if (!p) {
            error = "sprite shader: " + error;
            return false;
        }
        *s.out = {p, gl.GetUniformLocation(p, "uViewProj"), gl.GetUniformLocation(p, "uEye"), gl.GetUniformLocation(p, "uFogDensity")};
        gl.UseProgram(p);
        gl.Uniform1i(gl.GetUniformLocation(p, "uSpot"), 0);
    }
    skyProgram_ = buildProgram(kSkyVertexShader, kSkyFragmentShader, dialect, {{"aCorner", kCorner}}, error);
    if (!skyProgram_) {
        error = "sky shader: " + error;
        return false;
    }
    auto u = [&](GLuint p, const char* n) { return gl.GetUniformLocation(p, n); };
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

    // Sprites: one stream of quads, drawn with a shared index list.
    gl.GenVertexArrays(1, &spriteVao_);
    gl.BindVertexArray(spriteVao_);
    gl.GenBuffers(1, &spriteVbo_);
    gl.GenBuffers(1, &quadIbo_);
    std::vector<uint16_t> quads;
    for (size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        auto b = uint16_t(q * 4);
        quads.insert(quads.end(), {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)});
    }
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(uint16_t)), quads.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    setSpriteLayout();
    gl.BindVertexArray(0);

    std::vector<std::string> problems;
    std::filesystem::path file = assetRoot / "materials.json";
    if (!materials_.loadFile(file, problems))
        for (auto& p : problems) Log::error(p);
    textures_.init(assetRoot, materials_);
    if (GLenum e = gl.GetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    ready_ = true;
    return true;
}

void Renderer::shutdown() {
    if (!ready_) return;
    for (auto& [_, m] : meshes_) release(m);
    meshes_.clear();
    for (auto& [_, c] : chunkGpu_) {
        for (auto& g : c.groups) {
            release(g.first);
            release(g.second);
        }
        if (c.shadeVao) gl.DeleteVertexArrays(1, &c.shadeVao);
        if (c.shadeVbo) gl.DeleteBuffers(1, &c.shadeVbo);
    }
    chunkGpu_.clear();
    textures_.release();
    gl.DeleteBuffers(1, &instanceBuffer_);
    gl.DeleteBuffers(1, &skyVbo_);
    gl.DeleteBuffers(1, &skyIbo_);
    gl.DeleteVertexArrays(1, &skyVao_);
    gl.DeleteBuffers(1, &spriteVbo_);
    gl.DeleteBuffers(1, &quadIbo_);
    gl.DeleteVertexArrays(1, &spriteVao_);
    for (auto& [_, p] : programs_) gl.DeleteProgram(p.program);
    programs_.clear();
    for (GLuint p : {shadeProgram_.program, lightProgram_.program, blendProgram_.program, skyProgram_}) gl.DeleteProgram(p);
    ready_ = false;
}

// ---- meshes and programs -------------------------------------------------------------------------

Renderer::GpuMesh Renderer::upload(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices, int orders) {
    GpuMesh m;
    gl.GenVertexArrays(1, &m.vao);
    gl.BindVertexArray(m.vao);
    gl.GenBuffers(1, &m.vbo);
    gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    gl.EnableVertexAttribArray(kPosition);
    gl.VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, position)));
    gl.EnableVertexAttribArray(kNormal);
    gl.VertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, normal)));
    gl.EnableVertexAttribArray(kUV);
    gl.VertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), at(offsetof(Vertex, uv)));
    gl.EnableVertexAttribArray(kColor);
    gl.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), at(offsetof(Vertex, color)));
    gl.GenBuffers(1, &m.ibo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    if (vertices.size() <= 0xffff) {
        // Half the memory, which on a software rasterizer is the machine's own.
        std::vector<uint16_t> shorts(indices.begin(), indices.end());
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(shorts.size() * sizeof(uint16_t)), shorts.data(), GL_STATIC_DRAW);
        m.indexType = GL_UNSIGNED_SHORT;
    } else {
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    }
    for (GLuint k = kModel; k <= kEmissive; ++k) {
        gl.EnableVertexAttribArray(k);
        gl.VertexAttribDivisor(k, 1);
    }
    m.count = GLsizei(indices.size() / size_t(orders));
    m.orders = orders;
    gl.BindVertexArray(0);
    return m;
}

Renderer::GpuMesh Renderer::uploadChunkMesh(const MeshData& mesh) {
    return upload(mesh.vertices, viewOrders(mesh.vertices, mesh.indices), kViewOrders);
}

void Renderer::release(GpuMesh& m) {
    if (m.vao) gl.DeleteVertexArrays(1, &m.vao);
    if (m.vbo) gl.DeleteBuffers(1, &m.vbo);
    if (m.ibo) gl.DeleteBuffers(1, &m.ibo);
    m = {};
}

const Renderer::GpuMesh& Renderer::gpuMesh(const ModelPart& part) {
    auto it = meshes_.find(part.meshKey());
    if (it != meshes_.end()) return it->second;
    return meshes_.emplace(part.meshKey(), upload(part.vertices(), part.indices())).first->second;
}

Renderer::MeshProgram& Renderer::meshProgram(int bits) {
    auto it = programs_.find(bits);
    if (it != programs_.end()) return it->second;
    std::string defines;
    if (bits & kTextured) defines += "#define TEXTURED\n";
    if (bits & kEmissiveTexture) defines += "#define EMISSIVE_TEXTURE\n";
    if (bits & kAtlas) defines += "#define ATLAS\n";
    if (bits & kMask) defines += "#define ALPHA_MASK\n";
    if (bits & kFogAtCorners) defines += "#define FOG_AT_CORNERS\n";
    MeshProgram p;
    p.program = buildProgram(kMeshVertexShader, kMeshFragmentShader, dialect_, kMeshInputs, programError_, defines);
    if (p.program) {
        auto u = [&](const char* n) { return gl.GetUniformLocation(p.program, n); };
        p.viewProj = u("uViewProj");
        p.eye = u("uEye");
        p.sunDir = u("uSunDir");
        p.sunColor = u("uSunColor");
        p.skyAmbient = u("uSkyAmbient");
        p.groundAmbient = u("uGroundAmbient");
        p.fogColor = u("uFogColor");
        p.fogDensity = u("uFogDensity");
        p.alphaCutoff = u("uAlphaCutoff");
        gl.UseProgram(p.program);
        gl.Uniform1i(u("uBase"), 0);
        gl.Uniform1i(u("uEmissiveMap"), 1);
        gl.Uniform1i(u("uAtlas"), 2);
    } else {
        Log::error("renderer: a mesh shader variant does not build (" + defines + "): " + programError_);
    }
    return programs_.emplace(bits, p).first->second;
}

void Renderer::useMeshProgram(int bits, const ViewSetup& view) {
    MeshProgram& m = meshProgram(bits);
    if (!m.program) m = meshProgram(bits & kFogAtCorners); // a variant the driver refused: plain colour
    gl.UseProgram(m.program);
    if (m.frameSet == frame_) return;
    m.frameSet = frame_;
    gl.UniformMatrix4fv(m.viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
    gl.Uniform3fv(m.eye, 1, &view.eye[0]);
    gl.Uniform3fv(m.sunDir, 1, &lighting_.sunDirection[0]);
    gl.Uniform3fv(m.sunColor, 1, &sunLinear_[0]);
    gl.Uniform3fv(m.skyAmbient, 1, &skyLinear_[0]);
    gl.Uniform3fv(m.groundAmbient, 1, &groundLinear_[0]);
    gl.Uniform3fv(m.fogColor, 1, &lighting_.skyHorizon[0]);
    gl.Uniform1f(m.fogDensity, lighting_.fogDensity);
}

void Renderer::bindInstances(size_t first) {
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    size_t base = first * sizeof(InstanceData);
    auto at = [&](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    for (GLuint col = 0; col < 4; ++col)
        gl.VertexAttribPointer(kModel + col, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), at(offsetof(InstanceData, model) + col * sizeof(Vec4)));
    gl.VertexAttribPointer(kTint, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), at(offsetof(InstanceData, color)));
    gl.VertexAttribPointer(kEmissive, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), at(offsetof(InstanceData, emissive)));
}

void Renderer::drawMesh(const GpuMesh& m, size_t first, size_t count, int order) {
    if (!m.count || !count) return;
    gl.BindVertexArray(m.vao);
    bindInstances(first);
    const size_t indexBytes = m.indexType == GL_UNSIGNED_SHORT ? sizeof(uint16_t) : sizeof(uint32_t);
    const size_t offset = size_t(std::min(order, m.orders - 1)) * size_t(m.count) * indexBytes;
    gl.DrawElementsInstanced(GL_TRIANGLES, m.count, m.indexType, reinterpret_cast<const void*>(offset), GLsizei(count));
    ++stats_.draws;
}

// ---- chunks --------------------------------------------------------------------------------------

// Uploads the chunks that were rebuilt since they were last drawn and drops those that are gone.
void Renderer::syncChunks() {
    const auto& chunks = statics_.chunks();
    for (auto it = chunkGpu_.begin(); it != chunkGpu_.end();) {
        auto c = chunks.find(it->first);
        if (c != chunks.end() && c->second.version == it->second.version) {
            ++it;
            continue;
        }
        for (auto& g : it->second.groups) {
            release(g.first);
            release(g.second);
        }
        if (it->second.shadeVao) gl.DeleteVertexArrays(1, &it->second.shadeVao);
        if (it->second.shadeVbo) gl.DeleteBuffers(1, &it->second.shadeVbo);
        it = chunkGpu_.erase(it);
    }
    std::vector<std::pair<int, int>> uploaded;
    for (const auto& [cell, chunk] : chunks) {
        if (chunkGpu_.count(cell)) continue;
        if (chunk.released) {
            // Its meshes went with an earlier upload: have it made again.
            statics_.requestRebuild(cell);
            continue;
        }
        uploaded.push_back(cell);
        ChunkGpu g;
        g.version = chunk.version;
        for (const ChunkGroup& group : chunk.groups)
            g.groups.push_back({uploadChunkMesh(group.nearMesh), uploadChunkMesh(group.farMesh)});
        if (!chunk.shade.empty()) {
            gl.GenVertexArrays(1, &g.shadeVao);
            gl.BindVertexArray(g.shadeVao);
            gl.GenBuffers(1, &g.shadeVbo);
            gl.BindBuffer(GL_ARRAY_BUFFER, g.shadeVbo);
            gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(chunk.shade.size() * sizeof(SpriteVertex)), chunk.shade.data(), GL_STATIC_DRAW);
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
            setSpriteLayout();
            gl.BindVertexArray(0);
            g.shadeQuads = GLsizei(std::min(chunk.shade.size() / 4, kMaxQuadsPerDraw));
        }
        chunkGpu_.emplace(cell, std::move(g));
    }
    for (auto cell : uploaded) statics_.releaseGeometry(cell);
}

void Renderer::drawChunks(const ViewSetup& view) {
    if (list_.chunks().empty()) return;
    // The camera's heading picks the chunks' front-to-back order: from the depth range's ends on
    // the view's axis, whatever the conventions of the view matrix.
    const Mat4 toWorld = glm::inverse(view.viewProjection);
    auto at = [&](float z) { Vec4 p = toWorld * Vec4(0, 0, z, 1); return Vec3(p) / p.w; };
    const int order = viewOrderFor(at(1) - at(-1));
    // Fog per pixel: a chunk's ground faces are long, their corners far apart.
    useMeshProgram(kAtlas, view);
    gl.ActiveTexture(GL_TEXTURE2);
    gl.BindTexture(GL_TEXTURE_2D_ARRAY, textures_.atlas());
    gl.ActiveTexture(GL_TEXTURE0);
    size_t k = 0;
    for (const ChunkDraw& c : list_.chunks()) {
        auto gpu = chunkGpu_.find({c.chunk->i, c.chunk->j});
        for (size_t g = 0; g < c.chunk->groups.size(); ++g, ++k) {
            if (gpu == chunkGpu_.end() || g >= gpu->second.groups.size()) continue;
            const GpuMesh& m = c.far ? gpu->second.groups[g].second : gpu->second.groups[g].first;
            drawMesh(m, chunkInstance_[k], 1, order);
        }
    }
}

// ---- sky and sprites -----------------------------------------------------------------------------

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
    ++stats_.draws;
}

void Renderer::setSpriteLayout(size_t firstByte) {
    auto at = [&](size_t offset) { return reinterpret_cast<const void*>(firstByte + offset); };
    gl.EnableVertexAttribArray(kPosition);
    gl.VertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), at(offsetof(SpriteVertex, position)));
    gl.EnableVertexAttribArray(kUV);
    gl.VertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), at(offsetof(SpriteVertex, uv)));
    gl.EnableVertexAttribArray(kColor);
    gl.VertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex), at(offsetof(SpriteVertex, color)));
}

void Renderer::useSpriteProgram(const SpriteProgram& p, const ViewSetup& view) {
    gl.UseProgram(p.program);
    gl.UniformMatrix4fv(p.viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
    gl.Uniform3fv(p.eye, 1, &view.eye[0]);
    gl.Uniform1f(p.fogDensity, lighting_.fogDensity);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, textures_.spot());
}

void Renderer::drawSprites(const std::vector<SpriteVertex>& quads, const SpriteProgram& p, const ViewSetup& view) {
    if (quads.size() < 4) return;
    useSpriteProgram(p, view);
    gl.BindVertexArray(spriteVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    size_t bytes = quads.size() * sizeof(SpriteVertex);
    if (bytes > spriteCapacity_) spriteCapacity_ = std::max(bytes, spriteCapacity_ * 2);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(spriteCapacity_), nullptr, GL_STREAM_DRAW); // orphan
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), quads.data());
    size_t total = quads.size() / 4;
    for (size_t first = 0; first < total; first += kMaxQuadsPerDraw) {
        size_t n = std::min(kMaxQuadsPerDraw, total - first);
        // The shared index list counts from 0: point the corners at this run's first quad.
        setSpriteLayout(first * 4 * sizeof(SpriteVertex));
        gl.DrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++stats_.draws;
    }
}

// ---- the frame -----------------------------------------------------------------------------------

void Renderer::render(World& world, int width, int height) {
    if (!ready_ || width <= 0 || height <= 0) return;
    ++frame_;
    stats_ = {};
    if (world.sceneLoads() != sceneLoads_) {
        sceneLoads_ = world.sceneLoads();
        statics_.clear();
    }
    sunLinear_ = toLinear(lighting_.sunColor);
    skyLinear_ = toLinear(lighting_.skyAmbient);
    groundLinear_ = toLinear(lighting_.groundAmbient);
    ViewSetup view = cameraView(world, float(width) / float(height));
    // Past this the fog leaves under 1 % of an object's own colour.
    float fogEnd = lighting_.fogDensity > 0 ? 2.15f / lighting_.fogDensity : 1e30f;
    // The guidance arrow and the light bars in the colours of the player's colour vision.
    const ColourVision vision = accessibility(world).colourVision;
    materials_.setVariant(vision == ColourVision::Off ? std::string() : colourVisionName(vision));
    list_.build(world, view, models_, materials_, fogEnd, height, &statics_, &textures_.atlasLayout());
    effects_.build(world, view, list_, models_);
    syncChunks();

    // Every instance of the frame goes into one buffer: solid batches, see-through parts, then one
    // per chunk group drawn (their corners are in the world already).
    std::vector<InstanceData>& all = frameInstances_;
    all.clear();
    batchStart_.clear();
    for (auto& b : list_.batches()) {
        batchStart_.push_back(all.size());
        all.insert(all.end(), b.instances.begin(), b.instances.end());
    }
    size_t transparentStart = all.size();
    for (auto& t : list_.transparent()) all.push_back(t.draw.instances[0]);
    chunkInstance_.clear();
    for (const ChunkDraw& c : list_.chunks())
        for (const ChunkGroup& g : c.chunk->groups) {
            chunkInstance_.push_back(all.size());
            all.push_back({Mat4(1), Vec4(1), Vec4(g.emissive, 0)});
        }
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    size_t bytes = all.size() * sizeof(InstanceData);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    if (bytes > 0) {
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW); // orphan
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), all.data());
    }

    gl.Viewport(0, 0, width, height);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(lighting_.skyHorizon.x, lighting_.skyHorizon.y, lighting_.skyHorizon.z, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The sky first, over the whole view, with no depth test: a software rasterizer fills whole
    // tiles of an opaque, untested triangle at its fastest, where a sky drawn last behind the
    // city would still have every covered pixel tested.
    gl.Disable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_CULL_FACE); // the sky grid is wound for the plain (unmirrored) clip space
    drawSky(view);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    gl.FrontFace(GL_CW); // the view flips Z (engine +Z forward), which mirrors the winding

    auto drawBatch = [&](const Batch& b, size_t first, size_t count, bool fogAtCorners) {
        int bits = fogAtCorners ? kFogAtCorners : 0;
        if (b.asset && b.baseTexture >= 0) bits |= kTextured;
        if (b.asset && b.emissiveTexture >= 0) bits |= kTextured | kEmissiveTexture;
        if (b.mask) bits |= kMask;
        useMeshProgram(bits, view);
        if (bits & kTextured) {
            gl.ActiveTexture(GL_TEXTURE0);
            gl.BindTexture(GL_TEXTURE_2D, b.baseTexture >= 0 ? textures_.modelTexture(*b.asset, b.baseTexture) : textures_.white());
            if (bits & kEmissiveTexture) {
                gl.ActiveTexture(GL_TEXTURE1);
                gl.BindTexture(GL_TEXTURE_2D, textures_.modelTexture(*b.asset, b.emissiveTexture));
                gl.ActiveTexture(GL_TEXTURE0);
            }
        }
        if (bits & kMask) gl.Uniform1f(meshProgram(bits).alphaCutoff, b.cutoff);
        if (b.doubleSided) gl.Disable(GL_CULL_FACE);
        drawMesh(gpuMesh(*b.part), first, count);
        if (b.doubleSided) gl.Enable(GL_CULL_FACE);
    };

    const auto& batches = list_.batches();
    for (size_t i : list_.drawOrder())
        drawBatch(batches[i], batchStart_[i], batches[i].instances.size(), batches[i].largestRadius <= kVertexFogRadius);
    drawChunks(view);

    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);

    // Shade: darkens what is already there; pulled towards the eye so it wins over the ground.
    gl.Enable(GL_BLEND);
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(-1, -4);
    gl.BlendFunc(GL_DST_COLOR, GL_ZERO);
    bool shadeReady = false;
    for (const ChunkDraw& c : list_.chunks()) {
        if (c.distance > FrameEffects::kShadowDistance) break;
        auto gpu = chunkGpu_.find({c.chunk->i, c.chunk->j});
        if (gpu == chunkGpu_.end() || !gpu->second.shadeQuads) continue;
        if (!shadeReady) {
            useSpriteProgram(shadeProgram_, view);
            shadeReady = true;
        }
        gl.BindVertexArray(gpu->second.shadeVao);
        gl.DrawElements(GL_TRIANGLES, gpu->second.shadeQuads * 6, GL_UNSIGNED_SHORT, nullptr);
        ++stats_.draws;
    }
    drawSprites(effects_.shade(), shadeProgram_, view);
    gl.Disable(GL_POLYGON_OFFSET_FILL);

    gl.Enable(GL_CULL_FACE);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto& tr = list_.transparent();
    for (size_t i = 0; i < tr.size(); ++i) drawBatch(tr[i].draw, transparentStart + i, 1, false);
    gl.Disable(GL_CULL_FACE);
    drawSprites(effects_.particles(), blendProgram_, view);
    gl.BlendFunc(GL_ONE, GL_ONE);
    drawSprites(effects_.light(), lightProgram_, view);

    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_DEPTH_TEST);
    gl.BindVertexArray(0);
    gl.UseProgram(0);

    const DrawStats& s = list_.stats();
    int draws = stats_.draws;
    static_cast<DrawStats&>(stats_) = s;
    stats_.draws = draws;
    stats_.textureMegabytes = double(textures_.bytes()) / (1024.0 * 1024.0);
    stats_.blobShadows = effects_.blobShadows();
    stats_.mergedObjects = statics_.mergedObjects();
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
