// Every model the game ships (assets/models, listed in its manifest.json) is read by the game's own
// glTF reader: it loads without an error, keeps its kind's triangle budget, has the parts its kind
// requires, uses only the manifest's materials and shares its images from the textures folder.
#include <gtest/gtest.h>

#include <set>

#include "engine/data/AssetFiles.h"
#include "engine/data/JsonReader.h"
#include "engine/render/GltfLoader.h"

namespace siren::test {
namespace {

const std::filesystem::path kModels = std::filesystem::path(SIREN_ASSETS) / "models";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; the caller has to
// check the result before using it.
JsonValue readManifest() {
    std::string text, error;
    EXPECT_TRUE(readAssetFile(kModels / "manifest.json", text, error)) << error;
    JsonValue manifest;
    JsonSyntaxError syntax;
    EXPECT_TRUE(parseJson(text, manifest, syntax)) << syntax.message();
    return manifest;
}

// Follows each model through the manifest: its entry names a kind, and the kind gives the triangle
// limit and, if listed, the required parts. A failed ASSERT ends the whole test at that model,
// while a failed EXPECT is noted and the loop goes on, so one run can list several budget or part
// errors.
TEST(CommittedModels, EachLoadsWithinItsKindsBudgetWithItsPartsMaterialsAndTextures) {
    JsonValue manifest = readManifest();
    ASSERT_TRUE(manifest.isObject());
    const JsonValue* models = manifest.find("models");
    const JsonValue* kinds = manifest.find("kinds");
    const JsonValue* materials = manifest.find("materials");
    // find gives a null pointer for an absent key, so each pointer is tested before it is used.
    ASSERT_TRUE(models && models->isObject() && kinds && kinds->isObject() && materials && materials->isObject());
    std::set<std::string> knownMaterials;
    for (const JsonMember& m : materials->members()) knownMaterials.insert(m.key);

    size_t checked = 0;
    for (const JsonMember& entry : models->members()) {
        const std::string& name = entry.key;
        SCOPED_TRACE(name);
        const JsonValue* kindName = entry.value.find("kind");
        ASSERT_TRUE(kindName && kindName->isString());
        const JsonValue* kind = kinds->find(kindName->asString());
        ASSERT_TRUE(kind && kind->isObject()) << "kind " << kindName->asString();

        std::string bytes, error;
        ASSERT_TRUE(readAssetFile(kModels / (name + ".glb"), bytes, error)) << error;
        std::shared_ptr<ModelAsset> model = readGlbModel(bytes, name + ".glb", error);
        ASSERT_TRUE(model) << error;

        double budget = 0;
        std::string why;
        // The limit itself must be a number from 1 to 1,000,000; a model with exactly its budget
        // passes.
        ASSERT_TRUE(readJsonNumber(*kind->find("triangles"), 1, 1e6, budget, why)) << why;
        EXPECT_LE(double(model->triangleCount()), budget);
        EXPECT_GE(model->findNode(name), 0) << "the root is named after the model";
        if (const JsonValue* parts = kind->find("parts")) {
            for (const JsonValue& part : parts->items()) EXPECT_GE(model->findNode(part.asString()), 0) << part.asString();
        }
        for (const ModelMaterial& m : model->materials) EXPECT_TRUE(knownMaterials.count(m.name)) << "material " << m.name;
        // Images must be named, not packed into the .glb: bytes stays empty and the name is looked
        // up in the textures folder next to models.
        for (const ModelImage& image : model->images) {
            EXPECT_TRUE(image.bytes.empty()) << "an embedded copy of a shared image";
            EXPECT_TRUE(assetExists(kModels.parent_path() / "textures" / image.sharedTexture)) << image.sharedTexture;
        }
        ++checked;
    }
    // An empty models object would skip the loop and pass, so a minimum count is required.
    EXPECT_GE(checked, 40u) << "the manifest lists the whole city and fleet";
}

} // namespace
} // namespace siren::test
