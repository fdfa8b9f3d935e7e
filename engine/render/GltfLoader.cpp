// The glTF reader: the binary container is checked here, tinygltf reads the JSON into its structs,
// and every index, count and byte range is checked again before the data is copied out. tinygltf
// trusts some of these (an image's buffer range, the BIN chunk's end), so the checks it would skip
// run before it sees the file.
//
// Sections: container and JSON pre-checks | accessors | meshes | materials and images | nodes |
// readGlbModel
#include "engine/render/GltfLoader.h"

#include "engine/core/Log.h"
#include "engine/data/AssetFiles.h"

#include <glm/gtx/matrix_decompose.hpp>

#include <cmath>
#include <cstring>
#include <fstream> // tinygltf's writer uses it even without its file callbacks
#include <functional>
#include <limits>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

namespace siren {

namespace {

using nlohmann::json;

// Thrown inside the reader; readGlbModel turns it into the one error.
struct GltfError {
    // The text usually starts with the part of the model at fault, such as "mesh 2 primitive 0",
    // and leaves out the file name, which readGlbModel puts in front.
    std::string what;
};

// Being noreturn, it can end a branch of a function that returns a value. Code after a refused
// check can rely on the check having passed, which is why the later indexing here has no tests of
// its own.
[[noreturn]] void refuse(std::string what) { throw GltfError{std::move(what)}; }

// Builds the number byte by byte, lowest first, so it works at any alignment and on any host: 02
// 00 00 00 gives 2. The casts come before the shifts because shifting a promoted byte by 24 could
// overflow a signed int. The caller must have made sure that four bytes are there.
uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// ---- container and JSON pre-checks ---------------------------------------------------------------

struct GlbChunks {
    // A view into the caller's bytes, not a copy, so it is valid only while those bytes live.
    std::string_view json;
    // The length the BIN chunk states for itself. Without a BIN chunk it stays 0 and hasBin stays
    // false.
    size_t binBytes = 0;
    bool hasBin = false;
};

// Layout relied on here: 12 header bytes (magic, version, total length), then the JSON chunk's
// length at 12, its type at 16 and its text from 20. Each read comes after the size test that
// covers it, so keep that order.
GlbChunks checkContainer(std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() < 12 || std::memcmp(p, "glTF", 4) != 0) {
        if (bytes.size() >= 1 && (bytes[0] == '{' || bytes[0] == ' ' || bytes[0] == '\n'))
            refuse("a text glTF (.gltf), not a binary one: export as glTF Binary (.glb)");
        refuse("not a glTF binary (it does not start with \"glTF\")");
    }
    // Both fields lie inside the 12 bytes tested above. The stated length may be smaller than the
    // data, and the chunk checks below measure against that stated length, not against the size of
    // the data.
    uint32_t version = readU32(p + 4), length = readU32(p + 8);
    if (version != 2) refuse("glTF binary version " + std::to_string(version) + " (only version 2 is read)");
    if (length > bytes.size())
        refuse("truncated: the header says " + std::to_string(length) + " bytes, the file has " +
               std::to_string(bytes.size()));
    if (length < 20) refuse("truncated: no room for the JSON chunk");
    // Held in 64 bits so that adding 20 to a length close to 2^32 cannot wrap round and pass the
    // test below.
    uint64_t jsonLength = readU32(p + 12);
    if (readU32(p + 16) != 0x4E4F534Au) refuse("the first chunk is not JSON");
    if (jsonLength == 0 || 20 + jsonLength > length)
        refuse("the JSON chunk (" + std::to_string(jsonLength) + " bytes) does not fit in the file");
    GlbChunks c;
    c.json = bytes.substr(20, size_t(jsonLength));
    // The end of the JSON text, rounded up on the next line: 5 bytes of JSON end at 25, and the
    // next chunk starts at 28.
    uint64_t at = 20 + jsonLength;
    at = (at + 3) & ~uint64_t(3); // chunks start on 4-byte boundaries
    // A file may end after its JSON. Fewer than 8 bytes left cannot hold a chunk header, so they
    // count as no BIN chunk and are not an error here. A buffer that needs the chunk is refused
    // later, in precheckJson.
    if (at + 8 <= length) {
        uint64_t binLength = readU32(p + at);
        if (readU32(p + at + 4) != 0x004E4942u) refuse("the second chunk is not BIN");
        if (at + 8 + binLength > length)
            refuse("truncated: the BIN chunk (" + std::to_string(binLength) + " bytes) runs past the end of the file");
        c.hasBin = true;
        c.binBytes = size_t(binLength);
    }
    return c;
}

// The JSON as tinygltf will see it, parsed once more with a depth limit (tinygltf converts extras
// recursively) and with the ranges tinygltf would use unchecked looked at first.
void precheckJson(std::string_view text, const GlbChunks& chunks) {
    // A type of its own, outside std::exception, so the depth refusal gets its own message and is
    // not reported as a parse error.
    struct TooDeep {};
    json doc;
    try {
        // The callback runs during parsing, so a deeply nested text is given up as soon as it
        // passes the limit, before a whole tree is built. Returning true keeps the value just
        // parsed.
        doc = json::parse(text.begin(), text.end(), [](int depth, json::parse_event_t, json&) {
            if (depth > GltfLimits::kMaxJsonDepth) throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        refuse("the JSON is nested more than " + std::to_string(GltfLimits::kMaxJsonDepth) + " levels deep");
    } catch (const std::exception& e) {
        refuse(std::string("the JSON chunk does not parse: ") + printableForLog(e.what()));
    }
    if (!doc.is_object()) refuse("the JSON chunk is not an object");
    // Returns a missing list as a shared empty one, so callers can loop without a special case.
    // The references point into doc or to the static array, so they stay good for the rest of this
    // function.
    auto list = [&](const char* key) -> const json& {
        static const json empty = json::array();
        auto it = doc.find(key);
        if (it == doc.end()) return empty;
        if (!it->is_array()) refuse(std::string("'") + key + "' is not a list");
        return *it;
    };
    // The fallback is used only for a missing key. A value that is present must have been parsed
    // as an unsigned integer, so -1, 2.5 and also 2.0 are refused and are not converted.
    auto uintAt = [](const json& o, const char* key, uint64_t fallback) -> uint64_t {
        auto it = o.find(key);
        if (it == o.end()) return fallback;
        if (!it->is_number_unsigned()) refuse(std::string("'") + key + "' is not a whole number 0 or above");
        return it->get<uint64_t>();
    };
    const json& buffers = list("buffers");
    const json& views = list("bufferViews");
    const json& images = list("images");
    if (images.size() > GltfLimits::kMaxImages)
        refuse(std::to_string(images.size()) + " images (at most " + std::to_string(GltfLimits::kMaxImages) + ")");
    // Holds the size of each buffer by its index in the file. Its length while the loop runs is
    // therefore also the index of the buffer being looked at, which the messages use.
    std::vector<uint64_t> bufferBytes;
    for (const json& b : buffers) {
        if (!b.is_object()) refuse("a buffer is not an object");
        // A missing byteLength reads as 0 and is refused as empty by the test below.
        uint64_t n = uintAt(b, "byteLength", 0);
        const std::string which = "buffer " + std::to_string(bufferBytes.size());
        if (n == 0) refuse(which + " is empty");
        // A buffer with a uri must carry its data inside the JSON as a data URI. One without a uri
        // must fit in the BIN chunk. The chunk may be larger than the buffer, as padding can
        // follow the data.
        if (auto uri = b.find("uri"); uri != b.end()) {
            if (!uri->is_string()) refuse(which + ": its uri is not a text");
            if (uri->get<std::string>().rfind("data:", 0) != 0)
                refuse(which + " refers to the file '" + printableForLog(uri->get<std::string>()) + "' (pack buffers into the .glb)");
        } else if (!chunks.hasBin || n > chunks.binBytes)
            refuse(which + " (" + std::to_string(n) + " bytes) is missing from the file's BIN chunk");
        if (n > GltfLimits::kMaxFileBytes) refuse("buffer of " + std::to_string(n) + " bytes");
        bufferBytes.push_back(n);
    }
    for (size_t i = 0; i < images.size(); ++i) {
        const json& im = images[i];
        if (!im.is_object()) refuse("image " + std::to_string(i) + " is not an object");
        // An image without a buffer view has no range to check here. Its data URI or file name is
        // dealt with in readImage.
        if (!im.contains("bufferView")) continue;
        uint64_t v = uintAt(im, "bufferView", 0);
        if (v >= views.size() || !views[v].is_object())
            refuse("image " + std::to_string(i) + ": buffer view " + std::to_string(v) + " does not exist");
        const json& view = views[v];
        // A missing buffer index falls back to the largest 64-bit number, which the range test
        // below refuses, since no list is that long.
        uint64_t b = uintAt(view, "buffer", std::numeric_limits<uint64_t>::max());
        uint64_t offset = uintAt(view, "byteOffset", 0), length = uintAt(view, "byteLength", 0);
        if (b >= bufferBytes.size()) refuse("buffer view " + std::to_string(v) + ": its buffer does not exist");
        // Written as a subtraction so that huge values cannot wrap round: for a buffer of 100
        // bytes with offset 80 and length 30, 30 is compared with the 20 bytes left. The first
        // half of the test keeps the subtraction from going below zero.
        if (offset > bufferBytes[b] || length > bufferBytes[b] - offset)
            refuse("buffer view " + std::to_string(v) + " runs past the end of its buffer");
    }
}

// ---- accessors -------------------------------------------------------------------------------------

int componentBytes(int type) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
    }
}

// Matrix types give 0, which matches none of the widths that readPrimitive asks for, so readFloats
// refuses them as the wrong element type.
int componentCount(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    default: return 0;
    }
}

// An accessor's elements as floats (normalised integers scaled to 0..1), `width` per element.
// `allowed` lists the component types the attribute may use.
std::vector<float> readFloats(const tinygltf::Model& m, int index, const std::string& what, int width,
                              std::initializer_list<int> allowed, size_t maxCount) {
    // Built before the index is checked because the later messages use it. The check on the next
    // line words its own message, as there is no accessor to describe yet.
    const std::string name = what + " (accessor " + std::to_string(index) + ")";
    if (index < 0 || size_t(index) >= m.accessors.size()) refuse(what + ": accessor " + std::to_string(index) + " does not exist");
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    if (a.sparse.isSparse) refuse(name + " is sparse (not read)");
    bool typeOk = false;
    // The list depends on the attribute: positions and normals allow floats alone, while texture
    // coordinates and colours also allow unsigned bytes and shorts.
    for (int t : allowed) typeOk = typeOk || t == a.componentType;
    if (!typeOk) refuse(name + " has component type " + std::to_string(a.componentType) + ", not one this attribute may use");
    int comps = componentCount(a.type);
    // The one mismatch let through is three components where four are wanted, which is how a
    // colour without alpha arrives.
    if (comps != width && !(width == 4 && comps == 3)) refuse(name + " has the wrong element type");
    // Must stay ahead of the size arithmetic and the allocation below, because the count comes
    // straight from the file.
    if (a.count > maxCount) refuse(name + " has " + std::to_string(a.count) + " elements (at most " + std::to_string(maxCount) + ")");
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) refuse(name + ": its buffer view does not exist");
    const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) refuse(name + ": its buffer does not exist");
    const std::vector<unsigned char>& data = m.buffers[size_t(v.buffer)].data;
    uint64_t elem = uint64_t(componentBytes(a.componentType)) * uint64_t(comps);
    // A stride of 0 means the elements are packed tightly, so the step is one element: 12 bytes
    // for three floats.
    uint64_t stride = v.byteStride ? v.byteStride : elem;
    if (v.byteStride && (v.byteStride < elem || v.byteStride > 252 || v.byteStride % 4))
        refuse(name + ": stride " + std::to_string(v.byteStride) + " does not fit its elements");
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
        refuse("buffer view " + std::to_string(a.bufferView) + " runs past the end of its buffer");
    // a.count is at most 2^20 and stride at most 252: no overflow below.
    if (a.count > 0 && (a.byteOffset > v.byteLength || stride * (a.count - 1) + elem > v.byteLength - a.byteOffset))
        refuse(name + ": " + std::to_string(a.count) + " elements run past the end of buffer view " +
               std::to_string(a.bufferView));
    // Filled with 1 so that a component the file does not give keeps that value: a three-component
    // colour gets alpha 1, fully opaque.
    std::vector<float> out(a.count * size_t(width), 1.0f);
    const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
    const bool normalized = a.normalized;
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* e = base + stride * i;
        for (int c = 0; c < comps; ++c) {
            float f = 0;
            switch (a.componentType) {
            // Copied with memcpy because the offsets come from the file and need not be aligned
            // for a float.
            case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, e + 4 * c, 4); break;
            // A normalised byte of 255 becomes 1.0 and one of 51 becomes 0.2. Without the flag the
            // plain number is kept, so 51 stays 51.0.
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = float(e[c]) / (normalized ? 255.0f : 1.0f); break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, e + 2 * c, 2);
                f = float(s) / (normalized ? 65535.0f : 1.0f);
                break;
            }
            default: refuse(name + ": component type not read");
            }
            // Whole numbers always pass. This catches NaN and infinity in float data before they
            // can spread into normals and bounds.
            if (!std::isfinite(f)) refuse(name + ": element " + std::to_string(i) + " is not a finite number");
            // The output step is the wanted width, not the number of components in the file. With
            // width 4 and three components, element 2 writes slots 8 to 10 and leaves the 1 in
            // slot 11.
            out[i * size_t(width) + size_t(c)] = f;
        }
    }
    return out;
}

// Reads an index accessor of 1, 2 or 4 bytes an element and widens it to 32 bits. It checks where
// the bytes lie, not what the indices point at: readPrimitive compares each value with its vertex
// count before using it.
std::vector<uint32_t> readIndices(const tinygltf::Model& m, int index, const std::string& what) {
    const std::string name = what + " (accessor " + std::to_string(index) + ")";
    if (index < 0 || size_t(index) >= m.accessors.size()) refuse(what + ": accessor " + std::to_string(index) + " does not exist");
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    if (a.sparse.isSparse) refuse(name + " is sparse (not read)");
    if (a.type != TINYGLTF_TYPE_SCALAR) refuse(name + " is not a list of single numbers");
    // Signed and float types end up as 0 and are refused just below, so from there on bytes is 1,
    // 2 or 4.
    int bytes = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                            : 0;
    if (!bytes) refuse(name + " has component type " + std::to_string(a.componentType) + " (indices are unsigned)");
    // Three indices for each triangle a whole model may have. It bounds the allocation for this
    // one accessor; the triangles left for the model are counted off in readPrimitive.
    if (a.count > GltfLimits::kMaxTriangles * 3) refuse(name + " has " + std::to_string(a.count) + " indices");
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) refuse(name + ": its buffer view does not exist");
    const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size()) refuse(name + ": its buffer does not exist");
    const std::vector<unsigned char>& data = m.buffers[size_t(v.buffer)].data;
    uint64_t stride = v.byteStride ? v.byteStride : uint64_t(bytes);
    if (v.byteStride && v.byteStride < uint64_t(bytes)) refuse(name + ": stride too small");
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
        refuse("buffer view " + std::to_string(a.bufferView) + " runs past the end of its buffer");
    if (a.count > 0 && (a.byteOffset > v.byteLength || stride * (a.count - 1) + uint64_t(bytes) > v.byteLength - a.byteOffset))
        refuse(name + ": " + std::to_string(a.count) + " indices run past the end of buffer view " +
               std::to_string(a.bufferView));
    std::vector<uint32_t> out(a.count);
    const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* e = base + stride * i;
        uint32_t x = 0;
        if (bytes == 1) x = e[0];
        else if (bytes == 2) {
            uint16_t s;
            std::memcpy(&s, e, 2);
            x = s;
        } else {
            std::memcpy(&x, e, 4);
        }
        out[i] = x;
    }
    return out;
}

// ---- meshes ----------------------------------------------------------------------------------------

// Smooth normals from the faces round each corner (for meshes exported without them).
void computeNormals(ModelPrimitive& p) {
    // Starts from zero and adds up the faces that use each vertex. The sums go by vertex index, so
    // two vertices at the same place but with different indices are not smoothed together.
    std::vector<Vec3> n(p.vertices.size(), Vec3(0));
    for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
        Vec3 a = p.vertices[p.indices[i]].position, b = p.vertices[p.indices[i + 1]].position,
             c = p.vertices[p.indices[i + 2]].position;
        // The cross product is left unnormalised on purpose of weighting: its length is twice the
        // face's area, so large faces count for more. Edges of 2 and 2 at a right angle add a
        // vector of length 4, edges of 1 and 1 one of length 1.
        Vec3 f = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) n[p.indices[i + size_t(k)]] += f;
    }
    for (size_t i = 0; i < n.size(); ++i) {
        float len = glm::length(n[i]);
        // A vertex that no face uses, or whose faces cancel out or have no area, has no direction
        // to divide by, so it gets straight up.
        p.vertices[i].normal = len > 1e-12f ? n[i] / len : Vec3(0, 1, 0);
    }
}

// Turns one primitive into vertices and triangles in the game's frame, with X mirrored. The two
// counters are shared by the primitives of the whole model and go down here, so many small
// primitives together cannot pass the limits.
ModelPrimitive readPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& prim, const std::string& where,
                             size_t& verticesLeft, size_t& trianglesLeft) {
    // A mode of -1 means the file gave none, and glTF's default is triangles.
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
        refuse(where + ": drawing mode " + std::to_string(prim.mode) + " (only triangles are drawn)");
    // A missing attribute gives -1, so an optional one is skipped by testing for 0 or above, while
    // POSITION is required.
    auto attr = [&](const char* key) {
        auto it = prim.attributes.find(key);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    int pos = attr("POSITION");
    if (pos < 0) refuse(where + ": no POSITION attribute");
    constexpr int F = TINYGLTF_COMPONENT_TYPE_FLOAT, UB = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                  US = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    // The vertices still left for the model are the limit here, so a primitive that is too large
    // is refused before its data is copied.
    std::vector<float> positions = readFloats(m, pos, where + " POSITION", 3, {F}, verticesLeft);
    size_t count = positions.size() / 3;
    verticesLeft -= count;
    ModelPrimitive p;
    p.material = prim.material;
    // Here -1 means no material. Any other value must name an entry of the file's list, which
    // readGlbModel copies in the same order, so the index stays right in the asset.
    if (p.material < -1 || (p.material >= 0 && size_t(p.material) >= m.materials.size()))
        refuse(where + ": material " + std::to_string(p.material) + " does not exist");
    p.vertices.resize(count);
    // X changes sign to mirror the mesh. The normals below, the triangle corners and the
    // transforms in readNode have to follow the same mirror; changing one alone would give
    // inside-out faces or misplaced parts.
    for (size_t i = 0; i < count; ++i) p.vertices[i].position = Vec3(-positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
    // The loops below read each attribute at the positions' indices, so a shorter list would be
    // read past its end.
    auto sameCount = [&](const std::vector<float>& v, int width, const char* what) {
        if (v.size() / size_t(width) != count)
            refuse(where + ": " + what + " has " + std::to_string(v.size() / size_t(width)) + " elements for " +
                   std::to_string(count) + " positions");
    };
    bool haveNormals = false;
    if (int nrm = attr("NORMAL"); nrm >= 0) {
        // The limit is the whole model's, not verticesLeft, which has already gone down by this
        // primitive's count. With 1000 left and 700 positions, 300 remain, and 700 matching
        // normals would be refused. The next line makes the counts match anyway.
        std::vector<float> v = readFloats(m, nrm, where + " NORMAL", 3, {F}, GltfLimits::kMaxVertices);
        sameCount(v, 3, "NORMAL");
        for (size_t i = 0; i < count; ++i) {
            Vec3 n(-v[3 * i], v[3 * i + 1], v[3 * i + 2]);
            float len = glm::length(n);
            // Normals are brought to length 1 even if the file's are not, and one of nearly zero
            // length is replaced by straight up.
            p.vertices[i].normal = len > 1e-12f ? n / len : Vec3(0, 1, 0);
        }
        haveNormals = true;
    }
    if (int uv = attr("TEXCOORD_0"); uv >= 0) {
        std::vector<float> v = readFloats(m, uv, where + " TEXCOORD_0", 2, {F, UB, US}, GltfLimits::kMaxVertices);
        sameCount(v, 2, "TEXCOORD_0");
        for (size_t i = 0; i < count; ++i) p.vertices[i].uv = Vec2(v[2 * i], v[2 * i + 1]);
    }
    if (int col = attr("COLOR_0"); col >= 0) {
        std::vector<float> v = readFloats(m, col, where + " COLOR_0", 4, {F, UB, US}, GltfLimits::kMaxVertices);
        sameCount(v, 4, "COLOR_0");
        for (size_t i = 0; i < count; ++i) p.vertices[i].color = packColor(Vec4(v[4 * i], v[4 * i + 1], v[4 * i + 2], v[4 * i + 3]));
    }
    if (prim.indices >= 0) {
        p.indices = readIndices(m, prim.indices, where + " indices");
        // Must come before the triangles are used: computeNormals indexes the vertices with these
        // numbers and does not test them.
        for (size_t i = 0; i < p.indices.size(); ++i)
            if (p.indices[i] >= count)
                refuse(where + ": index " + std::to_string(p.indices[i]) + " (at " + std::to_string(i) + ") is past its " +
                       std::to_string(count) + " vertices");
    } else {
        // Without an index list the vertices are taken in order, three to a triangle, so the code
        // below handles one form only. The test for whole triangles then applies to the vertex
        // count.
        p.indices.resize(count);
        for (size_t i = 0; i < count; ++i) p.indices[i] = uint32_t(i);
    }
    if (p.indices.size() % 3) refuse(where + ": " + std::to_string(p.indices.size()) + " indices is not whole triangles");
    if (p.indices.size() / 3 > trianglesLeft) refuse(where + ": more triangles than a model may have");
    trianglesLeft -= p.indices.size() / 3;
    // Mirroring X turns the faces inside out: swap two corners of every triangle back.
    for (size_t i = 0; i + 2 < p.indices.size(); i += 3) std::swap(p.indices[i + 1], p.indices[i + 2]);
    // Has to follow the swap, because the order of the corners decides which way a face's normal
    // points.
    if (!haveNormals) computeNormals(p);
    if (count) {
        // Starts from a real vertex, not from zero, so the box does not stretch to the origin for
        // a mesh that lies away from it. A primitive without vertices skips this, and
        // computeBounds skips such a primitive too.
        p.boundsMin = p.boundsMax = p.vertices[0].position;
        for (const MeshVertex& v : p.vertices) {
            p.boundsMin = glm::min(p.boundsMin, v.position);
            p.boundsMax = glm::max(p.boundsMax, v.position);
        }
    }
    return p;
}

// ---- materials and images ----------------------------------------------------------------------

float finiteFactor(double v, const std::string& what) {
    // The test comes before any clamp, because a NaN compares false with both limits and would not
    // be reliably caught by one.
    if (!std::isfinite(v)) refuse(what + " is not a finite number");
    return float(v);
}

ModelMaterial readMaterial(const tinygltf::Model& m, size_t index) {
    const tinygltf::Material& src = m.materials[index];
    const std::string where = "material " + std::to_string(index) + (src.name.empty() ? "" : " '" + src.name + "'");
    ModelMaterial out;
    out.name = src.name;
    const auto& bc = src.pbrMetallicRoughness.baseColorFactor;
    if (bc.size() != 4) refuse(where + ": baseColorFactor needs 4 numbers");
    for (int k = 0; k < 4; ++k) out.baseColor[k] = glm::clamp(finiteFactor(bc[size_t(k)], where + " baseColorFactor"), 0.0f, 1.0f);
    const auto& em = src.emissiveFactor;
    if (!em.empty() && em.size() != 3) refuse(where + ": emissiveFactor needs 3 numbers");
    // An empty list runs no steps and leaves the material's default emissive colour.
    for (size_t k = 0; k < em.size(); ++k) out.emissive[int(k)] = glm::clamp(finiteFactor(em[k], where + " emissiveFactor"), 0.0f, 1.0f);
    if (auto it = src.extensions.find("KHR_materials_emissive_strength"); it != src.extensions.end()) {
        const tinygltf::Value& s = it->second.Get("emissiveStrength");
        if (s.IsNumber()) {
            float strength = finiteFactor(s.GetNumberAsDouble(), where + " emissiveStrength");
            if (strength < 0 || strength > 1000) refuse(where + ": emissiveStrength " + std::to_string(strength) + " is out of range");
            // Applied after the clamp to 0..1, so the extension is the way to get past 1: a colour
            // of (1, 0.5, 0) at strength 4 becomes (4, 2, 0).
            out.emissive *= strength;
        }
    }
    // Passes -1 through as "no texture" and checks the rest against the file's list. The index is
    // kept as it is because the asset's textures are stored in file order.
    auto texture = [&](int t, const char* what) {
        if (t < -1 || (t >= 0 && size_t(t) >= m.textures.size()))
            refuse(where + ": " + what + " names texture " + std::to_string(t) + ", which does not exist");
        return t;
    };
    out.baseColorTexture = texture(src.pbrMetallicRoughness.baseColorTexture.index, "baseColorTexture");
    out.emissiveTexture = texture(src.emissiveTexture.index, "emissiveTexture");
    if (src.alphaMode == "OPAQUE" || src.alphaMode.empty()) out.alphaMode = AlphaMode::Opaque;
    else if (src.alphaMode == "MASK") out.alphaMode = AlphaMode::Mask;
    else if (src.alphaMode == "BLEND") out.alphaMode = AlphaMode::Blend;
    else refuse(where + ": alphaMode '" + src.alphaMode + "' (OPAQUE, MASK or BLEND)");
    out.alphaCutoff = glm::clamp(finiteFactor(src.alphaCutoff, where + " alphaCutoff"), 0.0f, 1.0f);
    out.doubleSided = src.doubleSided;
    return out;
}

// Anything other than clamp or mirror becomes repeat, which is also glTF's default.
TextureWrap wrapOf(int glWrap) {
    if (glWrap == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) return TextureWrap::Clamp;
    if (glWrap == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT) return TextureWrap::Mirror;
    return TextureWrap::Repeat;
}

// The file name of a shared texture from an image's URI, which may only name a PNG directly in the
// textures folder beside the models folder; empty for anything else (other folders, "..", escapes).
std::string sharedTextureName(const std::string& uri) {
    static constexpr std::string_view kFolder = "../textures/", kExtension = ".png";
    // The length test asks for at least one character between folder and extension: the two take
    // 12 + 4 = 16 characters, so "../textures/a.png" with 17 passes and "../textures/.png" does
    // not. It also keeps the comparison from the end within the string.
    if (uri.size() <= kFolder.size() + kExtension.size() || uri.compare(0, kFolder.size(), kFolder) != 0 ||
        uri.compare(uri.size() - kExtension.size(), kExtension.size(), kExtension) != 0)
        return {};
    std::string name = uri.substr(kFolder.size());
    // The part without the extension is what gets checked, while the name is returned with it: for
    // "../textures/brick.png", "brick" is checked and "brick.png" returned.
    if (!isPlainAssetName(std::string_view(name).substr(0, name.size() - kExtension.size()))) return {};
    return name;
}

// The encoded image and its size as the file's own header states it: absurd sizes are refused here,
// before anything tries to decode them.
ModelImage readImage(const tinygltf::Model& m, size_t index) {
    const tinygltf::Image& src = m.images[index];
    const std::string where = "image " + std::to_string(index) + (src.name.empty() ? "" : " '" + src.name + "'");
    ModelImage out;
    out.name = src.name;
    // An image comes from one of three places, tried in this order: a buffer view, the bytes
    // keepImageBytes stored from a data URI, or a shared texture file. The first two go on to the
    // format check below; the last returns early with a name and no bytes.
    if (src.bufferView >= 0) {
        // Ranges were checked before tinygltf read the file.
        const tinygltf::BufferView& v = m.bufferViews[size_t(src.bufferView)];
        const auto& data = m.buffers[size_t(v.buffer)].data;
        // The precheck used the sizes stated in the JSON; this compares with the data that was
        // really loaded.
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset) refuse(where + ": its bytes run past its buffer");
        out.bytes.assign(data.begin() + std::ptrdiff_t(v.byteOffset), data.begin() + std::ptrdiff_t(v.byteOffset + v.byteLength));
    } else if (!src.image.empty()) {
        out.bytes.assign(src.image.begin(), src.image.end()); // an embedded data URI
    } else {
        out.sharedTexture = sharedTextureName(src.uri);
        if (out.sharedTexture.empty())
            refuse(where + ": refers to the file '" + printableForLog(src.uri) +
                   "' (an image is packed into the .glb or is ../textures/NAME.png)");
        return out; // read and checked by the renderer, once for every model that shares it
    }
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // At least 24 bytes are asked for, not just the 8 of the signature, because the width and
    // height are read from bytes 16 to 23 below.
    bool isPng = out.bytes.size() >= 24 && std::memcmp(out.bytes.data(), png, 8) == 0;
    bool isJpeg = out.bytes.size() >= 3 && out.bytes[0] == 0xFF && out.bytes[1] == 0xD8 && out.bytes[2] == 0xFF;
    if (!isPng && !isJpeg) refuse(where + ": not a PNG or JPEG image");
    if (isPng) {
        // PNG stores its numbers highest byte first, the reverse of readU32: the bytes 00 00 04 00
        // are 1024.
        uint32_t w = uint32_t(out.bytes[16]) << 24 | uint32_t(out.bytes[17]) << 16 | uint32_t(out.bytes[18]) << 8 | out.bytes[19];
        uint32_t h = uint32_t(out.bytes[20]) << 24 | uint32_t(out.bytes[21]) << 16 | uint32_t(out.bytes[22]) << 8 | out.bytes[23];
        if (w == 0 || h == 0 || w > uint32_t(GltfLimits::kMaxImageSide) || h > uint32_t(GltfLimits::kMaxImageSide))
            refuse(where + ": " + std::to_string(w) + "x" + std::to_string(h) + " pixels (at most " +
                   std::to_string(GltfLimits::kMaxImageSide) + " a side)");
    }
    return out;
}

// ---- nodes ---------------------------------------------------------------------------------------

struct RawNode {
    ModelNode node;
    // These are kept apart from the children of node, which orderNodes fills with positions in its
    // new order.
    std::vector<int> children; // file indices
    // Stays -1 until orderNodes finds a node that lists this one as its child.
    int parent = -1;
};

RawNode readNode(const tinygltf::Model& m, size_t index) {
    const tinygltf::Node& src = m.nodes[index];
    const std::string where = "node " + std::to_string(index) + (src.name.empty() ? "" : " '" + src.name + "'");
    RawNode r;
    r.node.name = src.name;
    if (src.mesh < -1 || (src.mesh >= 0 && size_t(src.mesh) >= m.meshes.size()))
        refuse(where + ": mesh " + std::to_string(src.mesh) + " does not exist");
    r.node.mesh = src.mesh;
    for (int c : src.children) {
        // orderNodes indexes its list with these numbers without a further test.
        if (c < 0 || size_t(c) >= m.nodes.size()) refuse(where + ": child " + std::to_string(c) + " does not exist");
        if (size_t(c) == index) refuse(where + " is its own child");
        r.children.push_back(c);
    }
    // The defaults are no move, scale 1 and no rotation, so each part the file leaves out has no
    // effect. Quat takes w first.
    Vec3 t(0), s(1);
    Quat q(1, 0, 0, 0);
    if (!src.matrix.empty()) {
        if (src.matrix.size() != 16) refuse(where + ": a matrix needs 16 numbers");
        Mat4 mat;
        // glTF and glm both store matrices column by column: number 13 goes to column 3, row 1,
        // the Y of the move.
        for (int k = 0; k < 16; ++k) mat[k / 4][k % 4] = finiteFactor(src.matrix[size_t(k)], where + " matrix");
        Vec3 skew;
        Vec4 persp;
        if (!glm::decompose(mat, s, q, t, skew, persp)) refuse(where + ": its matrix is not a rotation, scale and move");
    } else {
        if (!src.translation.empty() && src.translation.size() != 3) refuse(where + ": translation needs 3 numbers");
        if (!src.rotation.empty() && src.rotation.size() != 4) refuse(where + ": rotation needs 4 numbers");
        if (!src.scale.empty() && src.scale.size() != 3) refuse(where + ": scale needs 3 numbers");
        for (size_t k = 0; k < src.translation.size(); ++k) t[int(k)] = finiteFactor(src.translation[k], where + " translation");
        for (size_t k = 0; k < src.scale.size(); ++k) s[int(k)] = finiteFactor(src.scale[k], where + " scale");
        if (src.rotation.size() == 4) {
            // The file gives x, y, z, w while the constructor wants w first, hence index 3 ahead
            // of 0, 1 and 2.
            q = Quat(finiteFactor(src.rotation[3], where + " rotation"), finiteFactor(src.rotation[0], where + " rotation"),
                     finiteFactor(src.rotation[1], where + " rotation"), finiteFactor(src.rotation[2], where + " rotation"));
            // A rotation of zero length has no direction, so it is refused before it is
            // normalised. Other lengths are accepted and scaled to 1.
            if (glm::length(q) < 1e-6f) refuse(where + ": rotation is not a rotation (zero length)");
            q = glm::normalize(q);
        }
    }
    // One NaN or infinite term makes the whole sum non-finite, so a single test covers the ten
    // numbers. It is needed after the checks on the input because decomposing a matrix, or
    // narrowing a double to a float, can still give such values.
    if (!std::isfinite(t.x + t.y + t.z + s.x + s.y + s.z + q.x + q.y + q.z + q.w))
        refuse(where + ": its transform is not finite");
    if (glm::max(glm::abs(t.x), glm::max(glm::abs(t.y), glm::abs(t.z))) > 1e5f ||
        glm::max(glm::abs(s.x), glm::max(glm::abs(s.y), glm::abs(s.z))) > 1e4f)
        refuse(where + ": its transform is absurdly large");
    // Into the game's frame: mirror X.
    r.node.translation = Vec3(-t.x, t.y, t.z);
    // Mirroring X keeps the turn about X and reverses those about Y and Z: 90 degrees about Y
    // becomes -90. Scale has no direction along the axes, so it stays as it is.
    r.node.rotation = Quat(q.w, q.x, -q.y, -q.z);
    r.node.scale = s;
    return r;
}

// Parents first, children after, from the scene's roots; nodes outside the scene are left out.
std::vector<ModelNode> orderNodes(const tinygltf::Model& m) {
    std::vector<RawNode> raw;
    raw.reserve(m.nodes.size());
    // Reads the nodes outside the scene too, so a broken one is refused even if it would be left
    // out of the result.
    for (size_t i = 0; i < m.nodes.size(); ++i) raw.push_back(readNode(m, i));
    for (size_t i = 0; i < raw.size(); ++i)
        for (int c : raw[i].children) {
            // This also catches a child listed twice by the same node, since its parent is already
            // set the second time.
            if (raw[size_t(c)].parent >= 0)
                refuse("node " + std::to_string(c) + " has two parents (nodes " + std::to_string(raw[size_t(c)].parent) +
                       " and " + std::to_string(i) + ")");
            raw[size_t(c)].parent = int(i);
        }
    // With one parent each, a cycle is a loop of parents with no root above it.
    for (size_t i = 0; i < raw.size(); ++i) {
        size_t steps = 0;
        // A walk upwards through a proper tree takes fewer steps than there are nodes, so going
        // past that number means it is running round a loop. It has to come after the parents are
        // set.
        for (int p = raw[i].parent; p >= 0; p = raw[size_t(p)].parent)
            if (++steps > raw.size()) refuse("the node tree has a cycle through node " + std::to_string(i));
    }
    std::vector<int> roots;
    if (!m.scenes.empty()) {
        // A file that names no default scene gets its first one. With no scenes at all, each node
        // without a parent counts as a root.
        int scene = m.defaultScene >= 0 ? m.defaultScene : 0;
        if (size_t(scene) >= m.scenes.size()) refuse("scene " + std::to_string(scene) + " does not exist");
        for (int n : m.scenes[size_t(scene)].nodes) {
            if (n < 0 || size_t(n) >= raw.size()) refuse("the scene names node " + std::to_string(n) + ", which does not exist");
            // A node under another is reached through its parent; taking it as a root as well
            // would place it twice.
            if (raw[size_t(n)].parent >= 0) refuse("the scene names node " + std::to_string(n) + ", which has a parent");
            roots.push_back(n);
        }
    } else {
        for (size_t i = 0; i < raw.size(); ++i)
            if (raw[i].parent < 0) roots.push_back(int(i));
    }
    // Maps a file index to its place in the result. A node still at -1 at the end is outside the
    // scene.
    std::vector<int> newIndex(raw.size(), -1), order;
    for (int r : roots) {
        if (newIndex[size_t(r)] >= 0) refuse("the scene names node " + std::to_string(r) + " twice");
        newIndex[size_t(r)] = int(order.size());
        order.push_back(r);
    }
    // The list grows while it is walked, so its size is read again each time. This goes level by
    // level: with root 4, its children 1 and 2, and 0 under 1, the order is 4, 1, 2, 0. One parent
    // each and no loops mean that each node is added once.
    for (size_t k = 0; k < order.size(); ++k)
        for (int c : raw[size_t(order[k])].children) {
            newIndex[size_t(c)] = int(order.size());
            order.push_back(c);
        }
    std::vector<ModelNode> out;
    out.reserve(order.size());
    for (int old : order) {
        ModelNode n = raw[size_t(old)].node;
        // A node gets into the order either as a root or through its parent, so the parent's new
        // index is already set and is smaller than the node's own.
        n.parent = raw[size_t(old)].parent >= 0 ? newIndex[size_t(raw[size_t(old)].parent)] : -1;
        for (int c : raw[size_t(old)].children) n.children.push_back(newIndex[size_t(c)]);
        out.push_back(std::move(n));
    }
    return out;
}

void computeBounds(ModelAsset& a) {
    // One matrix for each node, read by node index below, so the nodes must be in place before
    // this runs.
    std::vector<Mat4> world = a.restMatrices();
    bool any = false;
    Vec3 lo(0), hi(0);
    for (size_t i = 0; i < a.nodes.size(); ++i) {
        if (a.nodes[i].mesh < 0) continue;
        // The same mesh can hang on several nodes, and each use adds its own placed copy to the
        // box.
        for (const ModelPrimitive& p : a.meshes[size_t(a.nodes[i].mesh)].primitives) {
            if (p.vertices.empty()) continue;
            // The three bits of c choose the low or high side on each axis: 5 takes the highest X,
            // the lowest Y and the highest Z. The eight corners are transformed, not just two,
            // because under a rotation any of them can become the outermost.
            for (int c = 0; c < 8; ++c) {
                Vec3 corner((c & 1) ? p.boundsMax.x : p.boundsMin.x, (c & 2) ? p.boundsMax.y : p.boundsMin.y,
                            (c & 4) ? p.boundsMax.z : p.boundsMin.z);
                Vec3 w = Vec3(world[i] * Vec4(corner, 1));
                lo = any ? glm::min(lo, w) : w;
                hi = any ? glm::max(hi, w) : w;
                any = true;
            }
        }
    }
    // Without any vertices the box, centre and radius are all zero.
    a.boundsMin = lo;
    a.boundsMax = hi;
    a.boundsCenter = (lo + hi) * 0.5f;
    // Half the diagonal, so the sphere round the centre encloses the whole box: a box of 2 by 4 by
    // 4 has a diagonal of 6 and a radius of 3.
    a.boundsRadius = glm::length(hi - lo) * 0.5f;
}

bool keepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
                    int size, void*) {
    // Called for images in buffer views too, with a range tinygltf has not checked: those are
    // copied later, from the checked range. Data URIs arrive decoded and are kept here.
    if (image->bufferView < 0 && bytes && size > 0) image->image.assign(bytes, bytes + size);
    // Marks the bytes as still encoded, so they are passed on as they are and not taken for
    // pixels.
    image->as_is = true;
    return true;
}

} // namespace

// Gives the finished asset, or null with the reason in error, which starts with the file name. On
// success error is not touched. A model is refused as a whole: no half-read asset is returned.
std::shared_ptr<ModelAsset> readGlbModel(std::string_view bytes, const std::string& file, std::string& error) {
    try {
        if (bytes.size() > GltfLimits::kMaxFileBytes)
            refuse(std::to_string(bytes.size()) + " bytes (a model may have at most " +
                   std::to_string(GltfLimits::kMaxFileBytes) + ")");
        // These two calls come before tinygltf is given the bytes, and the second needs the BIN
        // size found by the first.
        GlbChunks chunks = checkContainer(bytes);
        precheckJson(chunks.json, chunks);

        tinygltf::TinyGLTF loader;
        // The loader must be set before the load, which calls it for the images it meets.
        loader.SetImageLoader(keepImageBytes, nullptr);
        loader.SetStoreOriginalJSONForExtrasAndExtensions(false);
        tinygltf::Model m;
        std::string err, warn;
        if (!loader.LoadBinaryFromMemory(&m, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                         unsigned(bytes.size()), "")) {
            while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
            refuse("not a readable glTF: " + (err.empty() ? std::string("tinygltf refused it") : printableForLog(err)));
        }
        if (m.asset.version.rfind("2.", 0) != 0) refuse("glTF version '" + printableForLog(m.asset.version) + "' (only 2.x is read)");
        for (const std::string& ext : m.extensionsRequired)
            if (ext != "KHR_materials_emissive_strength" && ext != "KHR_materials_unlit")
                refuse("requires the extension " + printableForLog(ext) + ", which is not read");
        // The counts are limited before the lists are copied. orderNodes relies on this for its
        // time as well, since it walks up from each node.
        if (m.nodes.size() > GltfLimits::kMaxNodes) refuse(std::to_string(m.nodes.size()) + " nodes (at most " + std::to_string(GltfLimits::kMaxNodes) + ")");
        if (m.meshes.size() > GltfLimits::kMaxMeshes) refuse(std::to_string(m.meshes.size()) + " meshes");
        if (m.materials.size() > GltfLimits::kMaxMaterials) refuse(std::to_string(m.materials.size()) + " materials");
        if (m.textures.size() > GltfLimits::kMaxMaterials) refuse(std::to_string(m.textures.size()) + " textures");

        auto asset = std::make_shared<ModelAsset>();
        asset->file = file;
        // Images, textures, materials and meshes are appended in file order, so the indices stored
        // between them need no translation. Nodes are the exception and are renumbered by
        // orderNodes.
        for (size_t i = 0; i < m.images.size(); ++i) asset->images.push_back(readImage(m, i));
        for (size_t i = 0; i < m.textures.size(); ++i) {
            const tinygltf::Texture& t = m.textures[i];
            if (t.source < 0 || size_t(t.source) >= m.images.size())
                refuse("texture " + std::to_string(i) + ": image " + std::to_string(t.source) + " does not exist");
            ModelTexture out;
            out.image = t.source;
            // A sampler of -1 means none was given, and the texture keeps the wrap modes
            // ModelTexture starts with.
            if (t.sampler >= 0) {
                if (size_t(t.sampler) >= m.samplers.size()) refuse("texture " + std::to_string(i) + ": its sampler does not exist");
                out.wrapS = wrapOf(m.samplers[size_t(t.sampler)].wrapS);
                out.wrapT = wrapOf(m.samplers[size_t(t.sampler)].wrapT);
            } else if (t.sampler < -1) {
                refuse("texture " + std::to_string(i) + ": its sampler does not exist");
            }
            asset->textures.push_back(out);
        }
        for (size_t i = 0; i < m.materials.size(); ++i) asset->materials.push_back(readMaterial(m, i));
        // Declared outside the mesh loop, so the limits apply to the model as a whole and not to
        // each mesh.
        size_t verticesLeft = GltfLimits::kMaxVertices, trianglesLeft = GltfLimits::kMaxTriangles, primitives = 0;
        for (size_t i = 0; i < m.meshes.size(); ++i) {
            ModelMesh mesh;
            mesh.name = m.meshes[i].name;
            for (size_t k = 0; k < m.meshes[i].primitives.size(); ++k) {
                if (++primitives > GltfLimits::kMaxPrimitives) refuse("more than " + std::to_string(GltfLimits::kMaxPrimitives) + " primitives");
                std::string where = "mesh " + std::to_string(i) + (mesh.name.empty() ? "" : " '" + mesh.name + "'") +
                                    " primitive " + std::to_string(k);
                mesh.primitives.push_back(readPrimitive(m, m.meshes[i].primitives[k], where, verticesLeft, trianglesLeft));
            }
            asset->meshes.push_back(std::move(mesh));
        }
        asset->nodes = orderNodes(m);
        // Comes last because it needs both the ordered nodes and the box of each primitive.
        computeBounds(*asset);
        return asset;
    } catch (const GltfError& e) {
        // GltfError is not a std::exception, so it needs this handler of its own.
        error = file + ": " + printableForLog(e.what, 400); // names from the file may hold any bytes
    } catch (const std::bad_alloc&) {
        // bad_alloc is a std::exception too, so its handler has to stand before the general one to
        // be reached.
        error = file + ": not enough memory to read it";
    } catch (const std::exception& e) {
        error = file + ": not a readable glTF (" + printableForLog(e.what()) + ")";
    }
    return nullptr;
}

} // namespace siren
