// Model files (.glb): a file is a model or one printable line "FILE: what is wrong", never both;
// a model that loads holds only indices that point inside itself, parents before their children,
// finite vertices and shared images that stay in the textures folder.
#include <cmath>

#include "engine/data/AssetFiles.h"
#include "engine/render/GltfLoader.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

using siren::fuzz::fail;

bool finite(const siren::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Walks the whole model and fails on the first reference that points outside it. An index that
// stands for an optional link may be negative here, while a texture's image and a primitive's
// vertex index must be real.
void checkModel(const siren::ModelAsset& m) {
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const siren::ModelNode& n = m.nodes[i];
        // Node 3 may have parent 0, 1 or 2, or a negative value for none. As parents come strictly
        // earlier, no cycle can exist and one forward pass can resolve all poses.
        if (n.parent >= int(i)) fail("a node comes before its parent");
        // The size is cast to int to keep the comparison signed; against an unsigned size a -1
        // would turn into a huge number and be reported.
        if (n.mesh >= int(m.meshes.size())) fail("a node's mesh is outside the model");
        // The range tests must stay ahead of the lookup of the child's parent, since || stops at
        // the first true one and so m.nodes is not read out of bounds.
        for (int c : n.children)
            if (c <= int(i) || c >= int(m.nodes.size()) || m.nodes[size_t(c)].parent != int(i))
                fail("a node's child list disagrees with the children's parents");
        if (!finite(n.translation) || !finite(n.scale)) fail("a node's pose is not finite");
    }
    for (const siren::ModelMesh& mesh : m.meshes)
        for (const siren::ModelPrimitive& p : mesh.primitives) {
            if (p.material >= int(m.materials.size())) fail("a primitive's material is outside the model");
            if (p.indices.size() % 3 != 0) fail("a primitive is not whole triangles");
            for (uint32_t index : p.indices)
                if (index >= p.vertices.size()) fail("an index is past its primitive's vertices");
            for (const siren::MeshVertex& v : p.vertices)
                if (!finite(v.position)) fail("a vertex is not finite");
        }
    for (const siren::ModelMaterial& mat : m.materials)
        if (mat.baseColorTexture >= int(m.textures.size()) || mat.emissiveTexture >= int(m.textures.size()))
            fail("a material's texture is outside the model");
    // Unlike a material's texture, a texture's image is not optional, so a negative index fails
    // too.
    for (const siren::ModelTexture& t : m.textures)
        if (t.image < 0 || t.image >= int(m.images.size())) fail("a texture's image is outside the model");
    for (const siren::ModelImage& image : m.images) {
        if (image.sharedTexture.empty()) continue;
        const std::string& name = image.sharedTexture;
        // The last four characters are cut off as the file ending and the rest must be a plain
        // name: a five-character name leaves one character. The length test comes first because
        // size() - 4 would wrap around on a shorter name.
        if (name.size() < 5 || !siren::isPlainAssetName(std::string_view(name).substr(0, name.size() - 4)))
            fail("a shared image names a file outside the textures folder");
    }
}

} // namespace

SIREN_FUZZ_TARGET(gltf) {
    std::string error;
    std::shared_ptr<siren::ModelAsset> model = siren::readGlbModel(input, "fuzz.glb", error);
    if (!model) {
        // rfind with start 0 can match at the very beginning alone, so this is a "starts with"
        // test.
        if (error.rfind("fuzz.glb: ", 0) != 0) fail("the error does not start with the file's name: " + error);
        if (error.find('\n') != std::string::npos) fail("the error is more than one line");
        siren::fuzz::requirePrintable(error, "model error");
        return;
    }
    if (!error.empty()) fail("a model loaded and an error was given too");
    checkModel(*model);
}
