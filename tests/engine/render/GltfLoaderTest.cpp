// The glTF reader: real exports load with their parts, materials and images in the game's frame;
// hostile files are refused with one error naming the file and what is wrong, never a crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/render/GltfLoader.h"

namespace siren::test {
namespace {

// A missing fixture gives an empty string, not an error here; the reader then refuses it as not a
// glTF binary.
std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(SIREN_TEST_DATA) + "/models/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reports a failed load but still returns the null pointer, so each caller repeats the check with
// ASSERT before it dereferences the model.
std::shared_ptr<ModelAsset> load(const std::string& name) {
    std::string error;
    auto a = readGlbModel(readFixture(name), name, error);
    EXPECT_TRUE(a) << error;
    return a;
}

TEST(GltfLoader, ATexturedCrateHasItsMeshMaterialAndImage) {
    auto a = load("crate.glb");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->nodes.size(), 1u);
    EXPECT_EQ(a->nodes[0].name, "Crate");
    EXPECT_EQ(a->triangleCount(), 12u);
    ASSERT_EQ(a->materials.size(), 1u);
    EXPECT_EQ(a->materials[0].name, "crate");
    ASSERT_EQ(a->materials[0].baseColorTexture, 0);
    ASSERT_EQ(a->images.size(), 1u);
    // The second byte of a PNG signature is the letter P, so the image bytes were taken from the
    // right offset.
    EXPECT_EQ(a->images[0].bytes[1], 'P');
    EXPECT_NEAR(a->boundsMin.y, 0, 1e-5);
    EXPECT_NEAR(a->boundsMax.y, 1, 1e-5);
    // Half the diagonal of a 1 x 1 x 1 box: sqrt(1 + 1 + 1) / 2, about 0.866.
    EXPECT_NEAR(a->boundsRadius, std::sqrt(3.0f) / 2, 1e-4);
}

// The file's +X is the model's left; in the game +X is right. Positions and parts are mirrored and
// the faces still point outwards.
TEST(GltfLoader, TheCarsPartsAreNamedNestedAndMirroredIntoTheGamesFrame) {
    auto a = load("test_car.glb");
    ASSERT_TRUE(a);
    for (const char* part : {"Car", "Body", "Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR", "Headlights", "TailLights",
                             "BrakeLights", "ReverseLights", "LightBar", "LightBar_Red", "LightBar_Blue"})
        EXPECT_GE(a->findNode(part), 0) << part;
    // The car has no such part; -1 is how findNode says so, and why a found index is tested with
    // >= 0.
    EXPECT_EQ(a->findNode("Door_L"), -1);
    const ModelNode& fl = a->nodes[size_t(a->findNode("Wheel_FL"))];
    EXPECT_NEAR(fl.translation.x, -0.78f, 1e-5); // the driver's left, -X in the game
    EXPECT_NEAR(fl.translation.z, 1.35f, 1e-5);
    int bar = a->findNode("LightBar"), red = a->findNode("LightBar_Red");
    EXPECT_EQ(a->nodes[size_t(red)].parent, bar);
    EXPECT_LT(bar, red) << "parents come first";
    EXPECT_EQ(a->nodes[size_t(a->findNode("Car"))].parent, -1);
    // Emissive strength scales the factor.
    const ModelMaterial& m = a->materials[size_t(a->findMaterial("siren_red"))];
    // glTF limits an emissive factor to the range 0 to 1, so a red of 2.0 can only come from the
    // strength, applied without clamping.
    EXPECT_NEAR(m.emissive.r, 2.0f, 1e-5);
    EXPECT_NEAR(m.emissive.g, 0.12f, 1e-5);
    // Every face's winding agrees with its corners' normals.
    for (const ModelMesh& mesh : a->meshes)
        for (const ModelPrimitive& p : mesh.primitives)
            for (size_t i = 0; i < p.indices.size(); i += 3) {
                const MeshVertex &v0 = p.vertices[p.indices[i]], &v1 = p.vertices[p.indices[i + 1]],
                                 &v2 = p.vertices[p.indices[i + 2]];
                // Mirroring one axis turns each triangle's winding around, so the reader has to
                // swap corners as well as negate X. The cross product of two edges flips with the
                // winding; without the swap it would point against the normals.
                Vec3 face = glm::cross(v1.position - v0.position, v2.position - v0.position);
                // The length is twice the triangle's area; a triangle with next to none has no
                // direction to compare.
                if (glm::length(face) < 1e-8f) continue;
                // Only the sign matters, so the three normals are summed without dividing, and
                // smooth normals that lean away from the face still pass.
                ASSERT_GT(glm::dot(face, v0.normal + v1.normal + v2.normal), 0) << mesh.name << " triangle " << i / 3;
            }
    // The right-hand wheel in the game's frame is at +X.
    std::vector<Mat4> rest = a->restMatrices();
    // Column 3 of a glm matrix holds its translation; the left wheel above was checked by the
    // node's own value instead.
    EXPECT_NEAR(rest[size_t(a->findNode("Wheel_FR"))][3].x, 0.78f, 1e-5);
}

TEST(GltfLoader, BlendersOwnExportLoadsWithItsExtensionsAndVertexColours) {
    auto a = load("blender_part.glb");
    ASSERT_TRUE(a);
    int body = a->findNode("Body"), lamp = a->findNode("LightBar_Red");
    ASSERT_GE(body, 0);
    ASSERT_GE(lamp, 0);
    EXPECT_EQ(a->nodes[size_t(lamp)].parent, body);
    const ModelMaterial& glow = a->materials[size_t(a->findMaterial("siren_red"))];
    EXPECT_NEAR(glow.emissive.r, 3.0f, 1e-4);
    const ModelMaterial& paint = a->materials[size_t(a->findMaterial("paint"))];
    EXPECT_GE(paint.baseColorTexture, 0);
    const ModelPrimitive& p = a->meshes[size_t(a->nodes[size_t(body)].mesh)].primitives[0];
    bool grey = false;
    // Looks at the low byte of the colour, one channel of 0 to 255. The limit of 230 lies between
    // full white and the painted grey, and one darker vertex is enough.
    for (const MeshVertex& v : p.vertices) grey = grey || (v.color & 0xff) < 230; // 0.6 linear, 204 encoded
    EXPECT_TRUE(grey) << "the vertex colours were read";
}

// ---- hostile files ---------------------------------------------------------------------------

// One triangle with indices, and 24 bytes that start like a PNG of 100000 x 100000 pixels.
const char* kBaseJson =
    R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"name":"Tri","mesh":0}],)"
    R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],)"
    R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
    R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],)"
    R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6},)"
    R"({"buffer":0,"byteOffset":44,"byteLength":24}],"buffers":[{"byteLength":68}]})";

std::string baseBin() {
    // Laid out as the buffer views say: positions in bytes 0 to 35, indices in 36 to 41, two zero
    // bytes so the next view starts on a multiple of 4, then the picture header in 44 to 67.
    std::string bin(68, '\0');
    float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::memcpy(bin.data(), pos, 36);
    uint16_t idx[3] = {0, 1, 2};
    std::memcpy(bin.data() + 36, idx, 6);
    // PNG stores width and height with the high byte first, at bytes 16 and 20: 0, 1, 0x86, 0xA0
    // is 65536 + 34304 + 160 = 100000. No pixel data follows, so a refusal for size has to come
    // from the header alone.
    const unsigned char png[24] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
    std::memcpy(bin.data() + 44, png, 24);
    return bin;
}

// Writes v low byte first, the order glTF uses, over four bytes that must already be there. For 68
// they are 0x44, 0, 0, 0.
void put32(std::string& s, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) s[at + size_t(k)] = char(v >> (8 * k) & 0xff);
}

// Wraps JSON and binary data into a .glb: 12 bytes of header, then each chunk as length, type and
// data. Spaces fill the JSON up to a multiple of 4, as the format requires; bin is taken as it is,
// so its size must already be one. Lengths come from the final texts, so a case that edits the
// JSON keeps a well-formed container and is refused for its content.
std::string glb(std::string json, const std::string& bin, bool withBin = true) {
    while (json.size() % 4) json += ' ';
    std::string out(12, '\0');
    out.replace(0, 4, "glTF");
    put32(out, 4, 2);
    std::string chunk(8, '\0');
    put32(chunk, 0, uint32_t(json.size()));
    put32(chunk, 4, 0x4E4F534A);
    out += chunk + json;
    if (withBin) {
        put32(chunk, 0, uint32_t(bin.size()));
        put32(chunk, 4, 0x004E4942);
        out += chunk + bin;
    }
    // The total length counts the header itself, so it can be written only once the chunks are in
    // place.
    put32(out, 8, uint32_t(out.size()));
    return out;
}

// Changes the first match only, so from has to be long enough to pick out the intended spot:
// "count":3 alone would hit the positions, not the indices. A text that is not found fails the
// test here, since the file would otherwise stay unchanged and test nothing.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << "the case's text is not in the base: " << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

std::string nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

struct HostileCase {
    const char* name;
    std::string bytes;
    const char* expected; // part of the error
};

// Builds the broken files from one good base. Edits to the JSON go through the json helper, which
// packs the file anew with matching lengths. Damage to the container is written over a finished
// copy at a fixed offset: 0 is the magic, 4 the version, 12 the JSON chunk's length, and the JSON
// text starts at 20.
std::vector<HostileCase> hostileCases() {
    const std::string base = glb(kBaseJson, baseBin());
    auto json = [&](const std::string& from, const std::string& to) { return glb(replaced(kBaseJson, from, to), baseBin()); };
    std::string binPastEnd = base;
    // The JSON starts at 20 and is padded to a multiple of 4; adding 3 and clearing the low two
    // bits gives that size, for example 61 becomes 64. The BIN chunk's length field comes right
    // after.
    put32(binPastEnd, 20 + ((std::strlen(kBaseJson) + 3) & ~size_t(3)), 68 + 4); // BIN chunk claims 4 more bytes
    std::string badIndex = baseBin();
    uint16_t seven = 7;
    // The indices start at byte 36 with two bytes each, so 38 is the second one: 0, 1, 2 becomes
    // 0, 7, 2, with just 3 vertices to point at.
    std::memcpy(badIndex.data() + 38, &seven, 2);
    std::string jsonPastEnd = base;
    put32(jsonPastEnd, 12, 1u << 30);
    std::string version1 = base;
    put32(version1, 4, 1);
    std::string notBinary = base;
    notBinary[0] = 'x';
    std::string huge(GltfLimits::kMaxFileBytes + 1, '\0');
    // The magic is put in so that the size, one byte over the limit, gets the file refused and not
    // a wrong start.
    huge.replace(0, 4, "glTF");
    const std::string images = R"("buffers":[{"byteLength":68}])";
    // Some values are chosen to reach one particular check. 1e999 is too big for a double and
    // fails in the parser, while 1e39 parses but is too big for a float. A count of 4 positions
    // needs 48 bytes from a view of 36; a count of 1000000000 needs 12000000000, which no longer
    // fits in 32 bits. In the cycle each node has exactly one parent, so a check for two parents
    // cannot catch it.
    return {
        {"empty", "", "not a glTF binary"},
        {"bad magic", notBinary, "not a glTF binary"},
        {"text glTF", std::string(kBaseJson), "glTF Binary (.glb)"},
        {"truncated", base.substr(0, base.size() / 2), "truncated"},
        {"header only", base.substr(0, 12), "truncated"},
        {"version 1", version1, "version 1"},
        {"JSON chunk past the end", jsonPastEnd, "does not fit"},
        {"BIN chunk past the end", binPastEnd, "BIN chunk"},
        {"absurd file size", huge, "a model may have at most"},
        {"JSON that does not parse", json(R"("scene":0,)", R"("scene":0,,)"), "does not parse"},
        {"number out of range", json(R"("scene":0)", R"("scene":1e999)"), "does not parse"},
        {"deep nesting", json(R"("asset":{"version":"2.0"})", R"("asset":{"version":"2.0","extras":)" + nested(200) + "}"),
         "nested more than 64"},
        {"missing BIN chunk", glb(kBaseJson, "", false), "missing from the file's BIN chunk"},
        {"buffer longer than the BIN chunk", json(R"({"byteLength":68})", R"({"byteLength":6800})"), "missing from the file's BIN chunk"},
        {"external buffer", json(R"({"byteLength":68})", R"({"byteLength":68,"uri":"../../etc/passwd"})"), "refers to the file '../../etc/passwd'"},
        {"empty buffer", json(R"({"byteLength":68})", R"({"byteLength":0})"), "buffer 0 is empty"},
        {"huge count", json(R"("count":3,"type":"VEC3")", R"("count":1000000000,"type":"VEC3")"), "1000000000 elements"},
        {"count past the view", json(R"("count":3,"type":"VEC3")", R"("count":4,"type":"VEC3")"), "run past the end of buffer view 0"},
        {"accessor offset past the view", json(R"({"bufferView":0,"componentType")", R"({"bufferView":0,"byteOffset":4000000000,"componentType")"),
         "run past the end"},
        {"view past its buffer", json(R"("byteOffset":36,"byteLength":6})", R"("byteOffset":36,"byteLength":600})"), "runs past the end of its buffer"},
        {"view of a missing buffer", json(R"({"buffer":0,"byteOffset":36)", R"({"buffer":5,"byteOffset":36)"), "does not exist"},
        {"missing accessor", json(R"("indices":1)", R"("indices":9)"), "out of bounds"},
        {"index past the vertices", glb(kBaseJson, badIndex), "index 7 (at 1) is past its 3 vertices"},
        {"not whole triangles", json(R"("count":3,"type":"SCALAR")", R"("count":2,"type":"SCALAR")"), "not whole triangles"},
        {"signed indices", json(R"("componentType":5123,"count":3,"type":"SCALAR")", R"("componentType":5122,"count":3,"type":"SCALAR")"),
         "indices are unsigned"},
        {"sparse accessor", json(R"("count":3,"type":"VEC3")",
                                 R"("count":3,"type":"VEC3","sparse":{"count":1,"indices":{"bufferView":1,"componentType":5123},"values":{"bufferView":0}})"),
         "sparse"},
        {"integer positions", json(R"("componentType":5126,"count":3,"type":"VEC3")", R"("componentType":5121,"count":3,"type":"VEC3")"),
         "component type 5121"},
        {"no positions", json(R"("attributes":{"POSITION":0})", R"("attributes":{"NORMAL":0})"), "no POSITION"},
        {"normals of the wrong type", json(R"("attributes":{"POSITION":0})", R"("attributes":{"POSITION":0,"NORMAL":1})"),
         "NORMAL (accessor 1) has component type 5123"},
        {"lines", json(R"("indices":1})", R"("indices":1,"mode":1})"), "drawing mode 1"},
        {"missing material", json(R"("indices":1})", R"("indices":1,"material":3})"), "material 3 does not exist"},
        {"missing mesh", json(R"("mesh":0)", R"("mesh":9)"), "mesh 9 does not exist"},
        {"its own child", json(R"({"name":"Tri","mesh":0})", R"({"name":"Tri","mesh":0,"children":[0]})"), "its own child"},
        {"missing child", json(R"({"name":"Tri","mesh":0})", R"({"name":"Tri","mesh":0,"children":[7]})"), "child 7 does not exist"},
        {"cyclic nodes", json(R"("nodes":[{"name":"Tri","mesh":0}])", R"("nodes":[{"name":"A","children":[1]},{"name":"B","children":[0]}])"),
         "cycle"},
        {"two parents", json(R"("nodes":[{"name":"Tri","mesh":0}])",
                             R"("nodes":[{"name":"A","children":[2]},{"name":"B","children":[2]},{"name":"C","mesh":0}])"),
         "two parents"},
        {"scene of a missing node", json(R"("scenes":[{"nodes":[0]}])", R"("scenes":[{"nodes":[4]}])"), "node 4"},
        {"missing scene", json(R"("scene":0)", R"("scene":3)"), "scene 3"},
        {"infinite translation", json(R"({"name":"Tri","mesh":0})", R"({"name":"Tri","mesh":0,"translation":[1e39,0,0]})"), "not finite"},
        {"absurd scale", json(R"({"name":"Tri","mesh":0})", R"({"name":"Tri","mesh":0,"scale":[1e30,1,1]})"), "absurdly large"},
        {"short rotation", json(R"({"name":"Tri","mesh":0})", R"({"name":"Tri","mesh":0,"rotation":[0,0,1]})"), "rotation needs 4"},
        {"zero rotation", json(R"({"name":"Tri","mesh":0})", R"({"name":"Tri","mesh":0,"rotation":[0,0,0,0]})"), "zero length"},
        {"bad matrix", json(R"({"name":"Tri","mesh":0})", R"({"name":"Tri","mesh":0,"matrix":[1,2,3]})"), "16 numbers"},
        {"absurd image size", json(images, images + R"(,"images":[{"bufferView":2,"mimeType":"image/png"}])"), "100000x100000 pixels"},
        {"image of a missing view", json(images, images + R"(,"images":[{"bufferView":9,"mimeType":"image/png"}])"), "buffer view 9 does not exist"},
        {"image view past its buffer",
         glb(replaced(replaced(kBaseJson, R"("byteOffset":44,"byteLength":24})", R"("byteOffset":44,"byteLength":2400})"), images,
                      images + R"(,"images":[{"bufferView":2,"mimeType":"image/png"}])"),
             baseBin()),
         "runs past the end of its buffer"},
        {"image that is not a picture", json(images, images + R"(,"images":[{"bufferView":0,"mimeType":"image/png"}])"), "not a PNG or JPEG"},
        {"external image", json(images, images + R"(,"images":[{"uri":"/etc/shadow"}])"), "refers to the file '/etc/shadow'"},
        {"shared image escaping its folder", json(images, images + R"(,"images":[{"uri":"../textures/../../x.png"}])"),
         "refers to the file '../textures/../../x.png'"},
        {"shared image in a subfolder", json(images, images + R"(,"images":[{"uri":"../textures/city/a.png"}])"), "refers to the file"},
        {"shared image that is not a PNG", json(images, images + R"(,"images":[{"uri":"../textures/a.jpg"}])"), "refers to the file"},
        {"texture of a missing image", json(images, images + R"(,"textures":[{"source":5}])"), "image 5 does not exist"},
        {"material of a missing texture",
         json(R"("indices":1}]}])", R"("indices":1,"material":0}]}],"materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":4}}}])"),
         "texture 4"},
        {"unknown alpha mode", json(R"("indices":1}]}])", R"("indices":1,"material":0}]}],"materials":[{"alphaMode":"GLOW"}])"), "alphaMode 'GLOW'"},
        {"required extension", json(R"("asset":{"version":"2.0"})", R"("asset":{"version":"2.0"},"extensionsRequired":["KHR_draco_mesh_compression"])"),
         "requires the extension KHR_draco_mesh_compression"},
        {"glTF 3", json(R"("version":"2.0")", R"("version":"3.0")"), "version '3.0'"},
    };
}

TEST(GltfLoader, HostileFilesAreRefusedWithOneErrorNamingTheFile) {
    for (const HostileCase& c : hostileCases()) {
        std::string error;
        auto a = readGlbModel(c.bytes, "test.glb", error);
        EXPECT_FALSE(a) << c.name;
        // rfind with position 0 looks only at the start, so the file name has to open the message,
        // not just occur in it.
        EXPECT_EQ(error.rfind("test.glb: ", 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": one line: " << error;
        if (std::getenv("SIREN_SHOW_ERRORS")) std::printf("%-36s %s\n", c.name, error.c_str());
    }
}

// The refused cases prove something only if the unedited base is good; otherwise they could share
// one unrelated cause. The oversized picture header does no harm here because no image refers to
// its buffer view.
TEST(GltfLoader, TheHostileBaseItselfLoads) {
    std::string error;
    auto a = readGlbModel(glb(kBaseJson, baseBin()), "test.glb", error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->triangleCount(), 1u);
    // No normals in the file: they are made from the face, which faces +Z (mirroring X keeps that).
    EXPECT_NEAR(a->meshes[0].primitives[0].vertices[0].normal.z, 1, 1e-5);
}

// Models share their atlases from the textures folder: the image names its file there, to be read once.
TEST(GltfLoader, AnImageSharedFromTheTexturesFolderIsNamedNotRead) {
    const std::string images = R"("buffers":[{"byteLength":68}])";
    std::string error;
    // A uri with ../ is accepted for a PNG directly in this one folder; the refused cases above
    // climb further up, go into a subfolder or name a .jpg.
    auto a = readGlbModel(glb(replaced(kBaseJson, images, images + R"(,"images":[{"uri":"../textures/livery_police.png"}])"), baseBin()),
                          "test.glb", error);
    ASSERT_TRUE(a) << error;
    ASSERT_EQ(a->images.size(), 1u);
    EXPECT_EQ(a->images[0].sharedTexture, "livery_police.png");
    EXPECT_TRUE(a->images[0].bytes.empty());
}

// Every cut of a real model fails cleanly (a truncated download, a half-written export).
TEST(GltfLoader, EveryTruncationOfARealModelFailsCleanly) {
    std::string bytes = readFixture("test_car.glb");
    // Without this, a missing fixture would read as empty, the loop would not run and the test
    // would pass.
    ASSERT_GT(bytes.size(), 1000u);
    // Starts with an empty file and stops short of the full size, so the complete model is never
    // among the cuts. A step of 97 is odd, so the cuts do not fall just on multiples of 4, where
    // chunks and fields tend to begin.
    for (size_t n = 0; n < bytes.size(); n += 97) {
        std::string error;
        EXPECT_FALSE(readGlbModel(bytes.substr(0, n), "cut.glb", error)) << n;
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace siren::test
