// Sections: members (sync, rescan) | merging helpers (face splits, occlusion, texture
// coordinates, far-level meshes) | rebuild
#include "app/render/StaticBatches.h"

#include <meshoptimizer.h>

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "app/render/MaterialLibrary.h"
#include "app/render/ModelLibrary.h"
#include "app/render/PartLook.h"
#include "app/render/PartPose.h"
#include "app/render/Textures.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace siren {

namespace {

// Occlusion at the foot of walls: the shade at the foot, fading out up to this height (the whole
// wall, on a building lower than that).
constexpr float kFootShade = 0.62f, kFootHeight = 12.0f;
// The shade laid on the ground round a building: this wide, this dark at the wall.
constexpr float kGroundShadeWidth = 1.6f;
// The three channels are equal and the top byte is empty, because spriteCorner ORs the alpha into
// that byte.
constexpr uint32_t kGroundShade = 0x7a7a7a; // as the screen shows it
// Rounded meshes above this many triangles are simplified for the far level.
constexpr size_t kSimplifyAbove = 24;

// The slot goes in the upper half and gen in the lower, so two handles with the same slot but a
// different gen are separate keys in memberIndex_.
uint64_t handleKey(Handle h) { return uint64_t(h.slot) << 32 | h.gen; }

// Order matters here: h is shifted into itself before each new value goes in, so the same
// materials listed in another order generally give another stamp.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

uint64_t hashText(std::string_view s) {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    // The cast to uint8_t keeps a char with its high bit set from being sign-extended, which would
    // flip all the upper bits of h as well.
    for (char c : s) h = (h ^ uint8_t(c)) * 1099511628211ull;
    return h;
}

// Takes the bit pattern, not the value, so 0.0 and -0.0 count as different. The result is 64 bits
// wide so that stampOf can shift it by 32 and pack two floats into one word.
uint64_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// A world-space corner while merging.
struct Corner {
    Vec3 p, n;
    Vec2 uv;
};

struct Tri {
    Corner c[3];
};

// World-space texture coordinates by the face's direction: tops tile in X/Z, walls along their
// run and upwards (so facades stand the right way up and read left to right from outside).
Vec2 worldUv(Vec3 p, Vec3 faceNormal, float scale) {
    // On a tie y wins, then x, so a 45 degree slope is still mapped as a top. The sign of the
    // normal flips u between opposite walls, otherwise one of the two would read mirrored. The
    // texture repeats every scale units: x = 10 at scale 4 gives u = 2.5.
    Vec3 a = glm::abs(faceNormal);
    Vec2 uv;
    if (a.y >= a.x && a.y >= a.z) uv = Vec2(p.x, faceNormal.y > 0 ? -p.z : p.z);
    else if (a.x >= a.z) uv = Vec2(faceNormal.x > 0 ? -p.z : p.z, -p.y);
    else uv = Vec2(faceNormal.z > 0 ? p.x : -p.x, -p.y);
    return uv / scale;
}

// A flat-shaded copy of a mesh with fewer triangles: corners welded by position, simplified, and
// unwelded again with face normals.
MeshData simplifiedCopy(const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices) {
    // Only positions take part in the weld. With normals included, the corners of neighbouring
    // flat faces would stay apart and the simplifier would see open borders in place of shared
    // edges.
    std::vector<Vec3> positions(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) positions[i] = vertices[i].position;
    std::vector<unsigned int> remap(vertices.size());
    size_t unique = meshopt_generateVertexRemap(remap.data(), indices.data(), indices.size(), positions.data(), positions.size(),
                                                sizeof(Vec3));
    std::vector<Vec3> welded(unique);
    meshopt_remapVertexBuffer(welded.data(), positions.data(), positions.size(), sizeof(Vec3), remap.data());
    std::vector<unsigned int> weldedIndices(indices.size());
    meshopt_remapIndexBuffer(weldedIndices.data(), indices.data(), indices.size(), remap.data());
    std::vector<unsigned int> out(indices.size());
    // A third of the indices, but at least 36 (12 triangles), rounded down to whole triangles: 300
    // indices give 100, then 99; 75 give 25, raised to 36.
    size_t target = std::max<size_t>(indices.size() / 3, 36) / 3 * 3;
    // The target is a goal, not a promise: simplification also stops at the error limit of 0.08,
    // relative to the mesh's extent, so n may stay above target. The out buffer is therefore as
    // large as the input.
    size_t n = meshopt_simplify(out.data(), weldedIndices.data(), weldedIndices.size(), &welded[0].x, welded.size(), sizeof(Vec3),
                                target, 0.08f, 0, nullptr);
    MeshData m;
    for (size_t i = 0; i + 2 < n; i += 3) {
        Vec3 a = welded[out[i]], b = welded[out[i + 1]], c = welded[out[i + 2]];
        Vec3 f = glm::cross(b - a, c - a);
        // A triangle without area has no direction, and normalizing its zero cross product would
        // put NaN into the normals.
        if (glm::length(f) < 1e-10f) continue;
        f = glm::normalize(f);
        auto base = uint32_t(m.vertices.size());
        // Only position and normal are filled in. That is enough for emit in rebuild, which works
        // out the texture coordinates and colour of each corner itself.
        m.vertices.push_back({a, f});
        m.vertices.push_back({b, f});
        m.vertices.push_back({c, f});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    return m;
}

// Corners that are the same in every way become one (a flat quad's two triangles share two), then
// the triangles are ordered for the vertex cache: fewer corners for the vertex shader to run.
void weldAndOrder(MeshData& m) {
    // A group's far mesh stays empty when none of its parts are kept for the far level.
    if (m.indices.empty()) return;
    std::vector<unsigned int> remap(m.vertices.size());
    // The whole Vertex is compared, so corners at one position that differ in normal, texture
    // coordinates or colour (which carries the atlas layer) stay separate, and hard edges survive.
    size_t unique = meshopt_generateVertexRemap(remap.data(), m.indices.data(), m.indices.size(), m.vertices.data(),
                                                m.vertices.size(), sizeof(Vertex));
    std::vector<Vertex> vertices(unique);
    meshopt_remapVertexBuffer(vertices.data(), m.vertices.data(), m.vertices.size(), sizeof(Vertex), remap.data());
    std::vector<uint32_t> indices(m.indices.size());
    meshopt_remapIndexBuffer(indices.data(), m.indices.data(), m.indices.size(), remap.data());
    meshopt_optimizeVertexCache(m.indices.data(), indices.data(), indices.size(), unique);
    m.vertices.swap(vertices);
}

// Expects the top byte of rgb to be zero, since the alpha is ORed in. Adding 0.5 rounds to the
// nearest step: alpha 0.5 gives 127.5 + 0.5 = 128. All corners share one texture coordinate, so
// only the vertex colour varies across the quad.
SpriteVertex spriteCorner(Vec3 p, uint32_t rgb, float alpha) {
    return {p, Vec2(0.5f), rgb | uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f) << 24};
}

// The ground shade round a footprint: four bands from the walls outwards, dark at the wall.
void addGroundShade(std::vector<SpriteVertex>& out, Vec3 lo, Vec3 hi, float y) {
    const float w = kGroundShadeWidth;
    Vec3 in[4] = {{lo.x, y, lo.z}, {hi.x, y, lo.z}, {hi.x, y, hi.z}, {lo.x, y, hi.z}};
    Vec3 outer[4] = {{lo.x - w, y, lo.z - w}, {hi.x + w, y, lo.z - w}, {hi.x + w, y, hi.z + w}, {lo.x - w, y, hi.z + w}};
    // Each band shares its slanted end edges with its neighbours (k = 3 wraps to n = 0), so the
    // four meet at the corners without gaps or overlaps, which would darken twice. The corners are
    // pushed in order round the quad, four per band.
    for (int k = 0; k < 4; ++k) {
        int n = (k + 1) % 4;
        out.push_back(spriteCorner(in[k], kGroundShade, 1));
        out.push_back(spriteCorner(outer[k], kGroundShade, 0));
        out.push_back(spriteCorner(outer[n], kGroundShade, 0));
        out.push_back(spriteCorner(in[n], kGroundShade, 1));
    }
}

} // namespace

// ---- members -------------------------------------------------------------------------------------

std::pair<int, int> StaticBatches::cellOf(Vec3 p) {
    // Rounds down and not towards zero: x = -30 belongs to cell -1, while a plain cast would put
    // it in cell 0 together with x = 30.
    return {int(std::floor(p.x / kChunkSize)), int(std::floor(p.z / kChunkSize))};
}

// Covers the inputs whose change makes the merged copy stale: transform, model, materials, tint
// and overrides. isStatic is not part of it, so sync tests that separately.
uint64_t StaticBatches::stampOf(const MeshRenderer& r) {
    uint64_t h = mix(r.gameObject().transformVersion(), hashText(r.model));
    for (const std::string& m : r.materials) h = mix(h, hashText(m));
    h = mix(h, floatBits(r.tint.r) | floatBits(r.tint.g) << 32);
    h = mix(h, floatBits(r.tint.b) | floatBits(r.tint.a) << 32);
    return mix(h, r.overridesVersion());
}

// One unfit part turns the whole object down, because a member is either merged or drawn by the
// draw list as a whole. rescan asks only when it first meets a renderer; a refusal holds as long
// as its entry in members_ does.
bool StaticBatches::mergeable(MeshRenderer& r, ModelLibrary& models, MaterialLibrary& materials) {
    const ModelData& model = models.forRenderer(r);
    if (model.placeholder || model.parts.empty()) return false;
    for (const ModelPart& part : model.parts) {
        PartLook look = partLook(r, model, part, materials);
        if (look.blend || look.mask || look.baseTexture >= 0 || look.emissiveTexture >= 0 || part.joint != Joint::None)
            return false;
    }
    return true;
}

// Works from the handle and the cell and never touches m.renderer, so rescan can call it for a
// component that no longer exists. Clearing merged first makes a second call do nothing, which
// keeps mergedCount_ right. An emptied chunk is left for sync to erase.
void StaticBatches::leaveChunk(Member& m) {
    if (!m.merged) return;
    m.merged = false;
    --mergedCount_;
    Chunk& c = chunks_[m.cell];
    c.members.erase(std::remove(c.members.begin(), c.members.end(), m.handle), c.members.end());
    c.dirty = true;
}

// Adds to movers_ but not to moversThatAreMembers_, which may therefore be the shorter of the two
// until the next rescan; a loop over both must stop at the size of moversThatAreMembers_.
void StaticBatches::evict(Member& m) {
    leaveChunk(m);
    m.evicted = true;
    movers_.push_back(m.renderer);
}

void StaticBatches::rescan(World& world, ModelLibrary& models, MaterialLibrary& materials) {
    // Every static renderer met below gets this number, so a member still carrying an older one
    // was not found in this pass.
    ++scan_;
    movers_.clear();
    for (MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
        if (!r->isStatic) {
            movers_.push_back(r);
            continue;
        }
        // The index offered is that of the entry about to be appended, so emplace_back must follow
        // at once when fresh is true. For a known handle nothing is inserted and it points to the
        // existing entry.
        auto [it, fresh] = memberIndex_.try_emplace(handleKey(r->handle()), members_.size());
        if (fresh) {
            Member& m = members_.emplace_back();
            m.renderer = r;
            m.handle = r->handle();
            m.stamp = stampOf(*r);
            m.seenScan = scan_;
            if (!mergeable(*r, models, materials)) {
                m.evicted = true;
                movers_.push_back(r);
                continue;
            }
            const ModelData& model = models.forRenderer(*r);
            // The cell comes from the bounds' centre in the world, not the object's origin. It
            // stays fixed while the object is merged, and leaveChunk relies on it to find the
            // chunk again.
            m.cell = cellOf(Vec3(r->gameObject().worldMatrix() * Vec4(model.boundsCenter, 1)));
            Chunk& c = chunks_[m.cell];
            c.i = m.cell.first;
            c.j = m.cell.second;
            c.members.push_back(m.handle);
            c.dirty = true;
            m.merged = true;
            ++mergedCount_;
            continue;
        }
        Member& m = members_[it->second];
        m.seenScan = scan_;
        if (m.evicted) movers_.push_back(r); // the merged ones are checked a slice a frame
    }
    // Those not met are gone: destroyed, deactivated or disabled (met again later, they are merged
    // afresh).
    for (size_t k = 0; k < members_.size();) {
        // The index advances only when an entry is kept: after a removal another entry sits at k
        // and has to be tested too.
        if (members_[k].seenScan == scan_) {
            ++k;
            continue;
        }
        leaveChunk(members_[k]);
        memberIndex_.erase(handleKey(members_[k].handle));
        if (k + 1 != members_.size()) {
            // The last entry fills the gap, so removal costs the same at any position, but its
            // index in memberIndex_ must follow. With five members and k = 1, member 4 moves to
            // slot 1 and is looked up there from now on.
            members_[k] = members_.back();
            memberIndex_[handleKey(members_[k].handle)] = k;
        }
        members_.pop_back();
    }
    moversThatAreMembers_.assign(movers_.size(), false);
    for (size_t k = 0; k < movers_.size(); ++k) moversThatAreMembers_[k] = movers_[k]->isStatic;
}

const std::vector<MeshRenderer*>& StaticBatches::sync(World& world, ModelLibrary& models, MaterialLibrary& materials,
                                                      const AtlasLayout& atlas) {
    if (world.usableVersion() != seenUsable_) {
        // Something came, went, or was switched on or off somewhere: look at every renderer again.
        // Every pointer held here is checked before it is used again, since freeing a component
        // changes the version too.
        seenUsable_ = world.usableVersion();
        rescan(world, models, materials);
    } else {
        // A slice of the merged renderers each frame, so that a change (a move, another look, no
        // longer static) shows within kCheckFrames frames without looking at all of them every frame.
        size_t budget = members_.empty() ? 0 : members_.size() / kCheckFrames + 1;
        // The extra one in the budget covers the remainder of the division: 1000 members give 126
        // a frame, 1008 in 8 frames, so a full round fits into kCheckFrames.
        for (size_t n = 0; n < budget; ++n) {
            // Wraps to the start, and also brings back a cursor left past the end after members_
            // shrank.
            checkCursor_ = checkCursor_ + 1 < members_.size() ? checkCursor_ + 1 : 0;
            Member& m = members_[checkCursor_];
            // The pointer may be followed here because the usable version has not changed since
            // the last rescan. An eviction marks the chunk dirty, and the loop below rebuilds it
            // in this same call, so the object is not drawn twice.
            if (m.merged && (!m.renderer->isStatic || stampOf(*m.renderer) != m.stamp)) evict(m);
        }
        // A moving renderer that turned static is merged at the next full look.
        for (size_t k = 0; k < moversThatAreMembers_.size(); ++k)
            if (!moversThatAreMembers_[k] && movers_[k]->isStatic) seenUsable_ = 0;
    }
    // Runs after both branches, so changes from a rescan, an eviction or requestRebuild are all
    // picked up here. Chunks without members are erased only after the dirty test.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.dirty) rebuild(it->second, models, materials, atlas);
        if (it->second.members.empty()) it = chunks_.erase(it);
        else ++it;
    }
    return movers_;
}

// nextVersion_ is not reset, so a chunk built later in the same cell cannot repeat a version
// number handed out before. The simplified meshes are kept too.
void StaticBatches::clear() {
    chunks_.clear();
    members_.clear();
    memberIndex_.clear();
    movers_.clear();
    moversThatAreMembers_.clear();
    mergedCount_ = 0;
    seenUsable_ = 0;
}

void StaticBatches::releaseGeometry(std::pair<int, int> cell) {
    auto it = chunks_.find(cell);
    if (it == chunks_.end()) return;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    auto drop = [](MeshData& m) {
        std::vector<Vertex>().swap(m.vertices);
        std::vector<uint32_t>().swap(m.indices);
    };
    for (ChunkGroup& g : it->second.groups) {
        drop(g.nearMesh);
        drop(g.farMesh);
    }
    it->second.released = true;
}

// Only marks the chunk; the work happens when sync next walks the chunks. A cell without a chunk
// is ignored.
void StaticBatches::requestRebuild(std::pair<int, int> cell) {
    auto it = chunks_.find(cell);
    if (it != chunks_.end()) it->second.dirty = true;
}

// Also counts the static renderers that mergeable turned down at first sight, not just those that
// changed later.
size_t StaticBatches::evictedObjects() const {
    size_t n = 0;
    for (const Member& m : members_) n += m.evicted;
    return n;
}

// ---- rebuild ---------------------------------------------------------------------------------

void StaticBatches::rebuild(Chunk& chunk, ModelLibrary& models, MaterialLibrary& materials, const AtlasLayout& atlas) {
    chunk.groups.clear();
    chunk.props.clear();
    chunk.shade.clear();
    chunk.dirty = false;
    // The counter is shared by all chunks, so no two rebuilds get the same number, and 0 is left
    // for a chunk not built yet.
    chunk.version = nextVersion_++;
    // The first object replaces the old bounds instead of growing them, so the box can shrink when
    // members leave.
    bool anyBounds = false;
    PosedNodes posed;
    std::vector<Tri> tris;
    for (Handle h : chunk.members) {
        MeshRenderer* r = Ref<MeshRenderer>::fromHandle(h).get();
        if (!r) continue;
        const ModelData& model = models.forRenderer(*r);
        const Mat4 world = r->gameObject().worldMatrix();
        if (model.asset) poseNodes(*model.asset, *r, posed);

        // The object's world bounds first: its occlusion is measured from its foot.
        struct PartIn {
            const ModelPart* part;
            Mat4 m;
        };
        std::vector<PartIn> parts;
        // An inside-out box, so that the first vertex sets both ends.
        Vec3 lo(1e30f), hi(-1e30f);
        for (const ModelPart& part : model.parts) {
            Mat4 m = world;
            if (model.asset && part.node >= 0) {
                // Parts on hidden nodes are left out before the bounds are measured, so they
                // affect neither the foot height nor the size tests below.
                if (!posed.visible[size_t(part.node)]) continue;
                m = world * posed.matrix[size_t(part.node)];
            }
            parts.push_back({&part, m});
            for (const Vertex& v : part.vertices()) {
                Vec3 p = Vec3(m * Vec4(v.position, 1));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        if (parts.empty()) continue;
        chunk.boundsMin = anyBounds ? glm::min(chunk.boundsMin, lo) : lo;
        chunk.boundsMax = anyBounds ? glm::max(chunk.boundsMax, hi) : hi;
        anyBounds = true;
        const Vec3 size = hi - lo;
        const bool standsTall = size.y > 3.0f;
        // Street furniture (lamps, signals, benches, parked cars: under 6.5 m tall and 5 m across)
        // goes to the prop batches; thin flat things (lane markings) and small props are not seen
        // from afar.
        const bool furniture = size.y < 6.5f && std::max(size.x, size.z) < 5.0f;
        // A marking 30 m long, 0.15 m wide and 0.02 m thick is dropped from the far level, while a
        // road equally thin but 10 m wide stays. Furniture never gets as far as using this.
        const bool farToo = !(size.y < 0.1f && std::min(size.x, size.z) < 1.0f) && glm::length(size) > 1.5f;
        const Vec3 centre = (lo + hi) * 0.5f;
        // Taken from the whole object's centre, so all parts of one lamp land in the same batch. A
        // centre at x = 60 gives 60 / 25 = 2.4, cell 2.
        const std::pair propCell(int(std::floor(centre.x / kPropCellSize)), int(std::floor(centre.z / kPropCellSize)));
        if (standsTall && std::min(size.x, size.z) > 2.0f) addGroundShade(chunk.shade, lo, hi, lo.y + 0.06f);

        for (const PartIn& in : parts) {
            const ModelPart& part = *in.part;
            PartLook look = partLook(*r, model, part, materials);
            if (!look.drawn) continue;
            Vec3 emissive = look.emissive;
            if (model.asset && part.node >= 0) {
                size_t n = size_t(part.node);
                // A node's own colour replaces the material's emission; its scale then applies in
                // either case.
                emissive = (posed.recolored[n] ? posed.emissiveColor[n] : emissive) * posed.emissiveScale[n];
            }
            if (furniture) {
                PropBatch* batch = nullptr;
                for (PropBatch& b : chunk.props)
                    if (b.cell == propCell) batch = &b;
                if (!batch) {
                    chunk.props.emplace_back();
                    batch = &chunk.props.back();
                    batch->cell = propCell;
                    // Starts from this object's box, since the default box at zero would stretch
                    // the batch's bounds to the world origin.
                    batch->boundsMin = lo;
                    batch->boundsMax = hi;
                }
                batch->boundsMin = glm::min(batch->boundsMin, lo);
                batch->boundsMax = glm::max(batch->boundsMax, hi);
                PropPart& out = batch->parts.emplace_back();
                // Points at the library's part instead of copying its mesh, so the model must
                // outlive the batch.
                out.part = &part;
                out.asset = model.asset;
                out.model = in.m;
                out.color = look.color;
                out.emissive = emissive;
                out.doubleSided = look.doubleSided;
                out.center = Vec3(in.m * Vec4(part.boundsCenter, 1));
                out.radius = part.boundsRadius * maxScale(in.m);
                continue;
            }
            // Only the emission splits groups. Colour and atlas layer travel in each vertex, so
            // parts of different materials can share one.
            ChunkGroup* group = nullptr;
            for (ChunkGroup& g : chunk.groups)
                if (g.emissive == emissive) group = &g;
            if (!group) {
                chunk.groups.emplace_back();
                group = &chunk.groups.back();
                group->emissive = emissive;
            }
            const int layer = look.library ? atlas.layerOf(look.library->texture) : 0;
            const float scale = look.library ? look.library->textureScale : 4.0f;
            // The inverse transpose keeps normals perpendicular to their surface when the matrix
            // scales unevenly.
            const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(in.m));

            auto emit = [&](const std::vector<Vertex>& vs, const std::vector<uint32_t>& is, MeshData& out) {
                tris.clear();
                for (size_t i = 0; i + 2 < is.size(); i += 3) {
                    Tri t;
                    for (int k = 0; k < 3; ++k) {
                        const Vertex& v = vs[is[i + size_t(k)]];
                        t.c[k] = {Vec3(in.m * Vec4(v.position, 1)), glm::normalize(normalMatrix * v.normal), v.uv};
                    }
                    Vec3 face = glm::cross(t.c[1].p - t.c[0].p, t.c[2].p - t.c[0].p);
                    if (glm::length(face) < 1e-12f) continue;
                    face = glm::normalize(face);
                    // Under the street, facing down: never seen.
                    if (face.y < -0.9f && std::max({t.c[0].p.y, t.c[1].p.y, t.c[2].p.y}) < 0.1f) continue;
                    tris.push_back(t);
                }
                for (const Tri& t : tris) {
                    // The texture direction comes from the triangle itself and not from the corner
                    // normals, so a smoothly shaded mesh still projects each triangle as one
                    // piece.
                    Vec3 face = glm::normalize(glm::cross(t.c[1].p - t.c[0].p, t.c[2].p - t.c[0].p) + Vec3(1e-12f));
                    auto base = uint32_t(out.vertices.size());
                    for (const Corner& c : t.c) {
                        float ao = 1;
                        // Only steep faces darken, those whose normal is within about 17 degrees
                        // of horizontal. A corner 3 m above the foot gets 0.62 + 0.38 * 0.25 =
                        // 0.715; the top of a 6 m wall gets 0.81.
                        if (standsTall && std::abs(face.y) < 0.3f)
                            ao = glm::mix(kFootShade, 1.0f, glm::clamp((c.p.y - lo.y) / kFootHeight, 0.0f, 1.0f));
                        Vertex v;
                        v.position = c.p;
                        v.normal = c.n;
                        v.uv = worldUv(c.p, face, scale);
                        Vec4 col = look.color * Vec4(ao, ao, ao, 1);
                        // The atlas layer takes the place of the alpha byte, so it has to fit in 8
                        // bits. The alpha is not needed here, as mergeable refuses blended parts.
                        v.color = (packColor(col) & 0x00ffffffu) | uint32_t(layer) << 24;
                        out.vertices.push_back(v);
                    }
                    out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
                }
            };
            emit(part.vertices(), part.indices(), group->nearMesh);
            if (!farToo || part.detail) continue;
            if (part.indices().size() / 3 > kSimplifyAbove && !part.primitive) {
                // The simplified copy is in the mesh's own space, so one copy serves every object
                // using that mesh, and emit places it with the part's matrix.
                auto s = simplified_.find(part.meshKey());
                if (s == simplified_.end()) s = simplified_.emplace(part.meshKey(), simplifiedCopy(part.vertices(), part.indices())).first;
                emit(s->second.vertices, s->second.indices, group->farMesh);
            } else {
                emit(part.vertices(), part.indices(), group->farMesh);
            }
        }
    }
    for (ChunkGroup& g : chunk.groups) {
        weldAndOrder(g.nearMesh);
        weldAndOrder(g.farMesh);
        // Counted now because releaseGeometry empties the index lists later. Welding merges
        // corners but does not change the number of triangles.
        g.nearTriangles = int(g.nearMesh.indices.size() / 3);
        g.farTriangles = int(g.farMesh.indices.size() / 3);
    }
    chunk.released = false;
}

} // namespace siren
