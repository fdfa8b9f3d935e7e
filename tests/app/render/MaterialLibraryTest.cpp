// Materials file: good entries load, bad ones are reported by file, material and field.
#include <gtest/gtest.h>

#include <cmath>

#include "app/render/MaterialLibrary.h"
#include "engine/core/Log.h"
#include "engine/ui/VisionPalette.h"

namespace siren::test {
namespace {

// Loads material definitions from JSON text or from the shipped file and checks the values read,
// the errors reported and the lookups. Two lookups behave differently: find() gives -1 for a
// missing name, while index() falls back to the default at 0 and logs it. Choosing a variant
// changes what later lookups by the plain name give, without changing the names callers use. The
// tests on the shipped file tie its contents to the names and palette colours the game relies on.
TEST(MaterialLibrary, ReadsColoursEmissionAndTransparency) {
    MaterialLibrary lib;
    std::vector<std::string> errors;
    ASSERT_TRUE(lib.loadText(R"({"materials": {
        "red":   {"color": [1, 0, 0]},
        "glow":  {"color": "#FF8000", "emissive": [0.5, 0.25, 0]},
        "smoke": {"color": [0.2, 0.2, 0.2, 0.5], "transparent": true}}})",
                             "mats.json", errors));
    EXPECT_TRUE(errors.empty());
    const Material& red = lib.at(lib.index("red"));
    EXPECT_EQ(red.color, (Color{1, 0, 0, 1}));
    const Material& glow = lib.at(lib.index("glow"));
    // Hex 80 is 128, so green reads as 128 / 255, about 0.502. The colour is kept as written here,
    // not converted to linear.
    EXPECT_NEAR(glow.color.g, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(glow.emissive, Vec3(0.5f, 0.25f, 0));
    const Material& smoke = lib.at(lib.index("smoke"));
    EXPECT_TRUE(smoke.transparent);
    EXPECT_FLOAT_EQ(smoke.color.a, 0.5f);
}

// One faulty material: entry is the JSON put in as "bad", and field is the name that the error
// must quote.
struct BadEntry {
    const char* entry;
    const char* field;
};

TEST(MaterialLibrary, BadEntriesNameFileMaterialAndFieldAndTheRestStillLoad) {
    // The colours fail by a missing component, a value above 1, a word instead of hex and a digit
    // that is not hex. The last case is an unknown key, which is reported under its own misspelt
    // name.
    const BadEntry cases[] = {
        {R"({"color": [1, 0]})", "color"},
        {R"({"color": [1, 0, 2]})", "color"},
        {R"({"color": "red"})", "color"},
        {R"({"color": "#12345G"})", "color"},
        {R"({"emissive": ["a", 0, 0]})", "emissive"},
        {R"({"transparent": "yes"})", "transparent"},
        {R"({"colour": [1, 1, 1]})", "colour"},
    };
    for (const BadEntry& c : cases) {
        SCOPED_TRACE(c.entry);
        MaterialLibrary lib;
        std::vector<std::string> errors;
        // The entry completes the "bad" member, and the two closing braces end the materials
        // object and the root.
        std::string text = std::string(R"({"materials": {"good": {"color": [0, 1, 0]}, "bad": )") + c.entry + "}}";
        // False means that something was reported, not that nothing was loaded: the good entry is
        // still found below.
        EXPECT_FALSE(lib.loadText(text, "assets/materials.json", errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("assets/materials.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("'bad'"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(std::string("'") + c.field + "'"), std::string::npos) << errors[0];
        EXPECT_GE(lib.find("good"), 0);
        EXPECT_EQ(lib.find("bad"), -1);
    }
}

TEST(MaterialLibrary, BrokenFilesKeepTheDefault) {
    // Three levels of damage: text that does not parse, a root that is not an object, and a
    // materials value that is not one.
    for (const char* text : {"{not json", "[]", R"({"materials": 3})"}) {
        SCOPED_TRACE(text);
        MaterialLibrary lib;
        std::vector<std::string> errors;
        EXPECT_FALSE(lib.loadText(text, "m.json", errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find("m.json"), std::string::npos);
        // The default sits at index 0 even when nothing could be loaded, which is what lets
        // index() fall back to 0.
        EXPECT_EQ(lib.find("default"), 0);
    }
    MaterialLibrary lib;
    std::vector<std::string> errors;
    EXPECT_FALSE(lib.loadFile("/nonexistent/materials.json", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/materials.json"), std::string::npos);
}

TEST(MaterialLibrary, UnknownNameGivesDefaultWithOneLogLinePerName) {
    MaterialLibrary lib;
    // The capture has to exist before the first lookup, or the line for that name would be missed;
    // the second lookup of the same name logs nothing.
    LogCapture log;
    EXPECT_EQ(lib.index("nope"), 0);
    EXPECT_EQ(lib.index("nope"), 0);
    EXPECT_EQ(lib.index("other"), 0);
    EXPECT_EQ(log.count("'nope'"), 1);
    EXPECT_EQ(log.count("'other'"), 1);
}

TEST(MaterialLibrary, ShippedFileHasEveryMaterialTheGameNames) {
    MaterialLibrary lib;
    std::vector<std::string> errors;
    ASSERT_TRUE(lib.loadFile(std::string(SIREN_ASSETS) + "/materials.json", errors)) << (errors.empty() ? "" : errors[0]);
    std::vector<std::string> names = {"default", "asphalt", "sidewalk", "grass", "water", "lane_white", "lane_yellow",
                                      "roof", "glass", "window_lit", "police_white", "police_blue", "police_black",
                                      "siren_red", "siren_blue", "tyre", "chrome", "tree_leaves", "tree_trunk",
                                      "arrow", "coin", "fuel_pump", "pizza", "fire", "smoke", "marker"};
    for (int i = 1; i <= 6; ++i) names.push_back("building_" + std::to_string(i)), names.push_back("cloth_" + std::to_string(i));
    for (int i = 1; i <= 3; ++i) names.push_back("skin_" + std::to_string(i));
    for (int i = 1; i <= 8; ++i) names.push_back("traffic_" + std::to_string(i));
    // find() is needed here. index() would answer 0 for a missing material and the check would
    // pass.
    for (auto& n : names) EXPECT_GE(lib.find(n), 0) << n;
    // Lights and guidance glow; smoke and markers blend.
    for (const char* n : {"siren_red", "siren_blue", "arrow", "coin", "fire", "marker"})
        EXPECT_GT(glm::length(lib.at(lib.find(n)).emissive), 0.1f) << n;
    for (const char* n : {"smoke", "marker"}) EXPECT_TRUE(lib.at(lib.find(n)).transparent) << n;
}

TEST(MaterialLibrary, AChosenVariantDrawsInPlaceOfItsMaterialAndOnlyThere) {
    MaterialLibrary lib;
    std::vector<std::string> errors;
    // The part after the @ names the variant, and the part before it the material that it stands
    // in for.
    ASSERT_TRUE(lib.loadText(R"({"materials": {
        "lamp": {"color": [1, 0, 0]}, "lamp@tritanopia": {"color": [0, 1, 1]}, "body": {"color": [0, 0, 1]}}})",
                             "mats.json", errors));
    EXPECT_EQ(lib.at(lib.index("lamp")).color, (Color{1, 0, 0, 1}));
    lib.setVariant("tritanopia");
    // Each check looks the name up again after the switch, so an index kept from before a change
    // of variant is not covered by this test.
    EXPECT_EQ(lib.at(lib.index("lamp")).color, (Color{0, 1, 1, 1}));
    EXPECT_EQ(lib.at(lib.index("body")).color, (Color{0, 0, 1, 1})) << "no variant: itself";
    lib.setVariant("deuteranopia");
    // There is no lamp for this variant, so the plain red returns; the cyan of the previous choice
    // must not linger.
    EXPECT_EQ(lib.at(lib.index("lamp")).color, (Color{1, 0, 0, 1}));
    // A variant loaded after the choice counts too.
    ASSERT_TRUE(lib.loadText(R"({"materials": {"body@deuteranopia": {"color": [1, 1, 0]}}})", "more.json", errors));
    EXPECT_EQ(lib.at(lib.index("body")).color, (Color{1, 1, 0, 1}));
    lib.setVariant("");
    EXPECT_EQ(lib.at(lib.index("body")).color, (Color{0, 0, 1, 1}));
}

// The guidance arrow and the light bar's lamps are drawn through materials.json: each vision's
// variants there hold the colours the palette was measured with.
TEST(MaterialLibrary, ShippedVariantsHoldThePalettesArrowAndLampColours) {
    MaterialLibrary lib;
    std::vector<std::string> errors;
    ASSERT_TRUE(lib.loadFile(std::string(SIREN_ASSETS) + "/materials.json", errors)) << errors.front();
    // The tolerance of 0.01 is about two and a half steps of an 8-bit channel, enough for rounding
    // in the file. Alpha is not compared.
    auto close = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
    };
    for (ColourVision v : {ColourVision::Off, ColourVision::Deuteranopia, ColourVision::Protanopia, ColourVision::Tritanopia}) {
        SCOPED_TRACE(colourVisionName(v));
        // Off is passed as an empty name, which selects the plain materials.
        lib.setVariant(v == ColourVision::Off ? "" : colourVisionName(v));
        const VisionPalette& p = visionPalette(v);
        EXPECT_TRUE(close(lib.at(lib.index("arrow")).color, p.guide));
        EXPECT_TRUE(close(lib.at(lib.index("siren_red")).color, p.lampA));
        EXPECT_TRUE(close(lib.at(lib.index("siren_blue")).color, p.lampB));
        if (v == ColourVision::Off) continue;
        for (const char* name : {"arrow", "arrow_side", "siren_red", "siren_blue"}) {
            // A missing variant would quietly fall back to the plain material, so its presence is
            // checked by full name. For arrow_side this is the only check, as its colour is not
            // compared above.
            EXPECT_GE(lib.find(std::string(name) + "@" + colourVisionName(v)), 0) << name;
        }
    }
}

} // namespace
} // namespace siren::test
