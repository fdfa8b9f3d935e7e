#include <gtest/gtest.h>

#include <string>

#include "game/city/CityMap.h"

namespace siren {
namespace {

// A small valid city: a ring road round one block with a landmark, water to the east.
const char* kLegend =
    "[city]\n"
    "tile 20\n"
    "[legend]\n"
    "# road\n"
    "= bridge\n"
    "~ water\n"
    ", park\n"
    "1 building 1 8\n"
    "[landmarks]\n"
    "P N 10 police Police Station\n"
    "[map]\n";  // map rows start on line 12

std::string withMap(const std::string& rows) { return std::string(kLegend) + rows; }

TEST(CityMapParse, ReadsAValidMap) {
    CityMap map = CityMap::parse(withMap("#####~\n"
                                         "#PP1#~\n"
                                         "#,,1#~\n"
                                         "#####~\n"),
                                 "small.map");
    EXPECT_EQ(map.rows(), 4);
    EXPECT_EQ(map.cols(), 6);
    EXPECT_FLOAT_EQ(map.tileSize(), 20.0f);
    EXPECT_EQ(map.kind(0, 0), TileKind::Road);
    EXPECT_EQ(map.kind(1, 5), TileKind::Water);
    // Tiles are addressed by row and column from 0, so (1, 3) is the '1' in "#PP1#~". The legend
    // line "1 building 1 8" gives it class 1 and height 8.
    EXPECT_EQ(map.tile(1, 3).heightClass, 1);
    EXPECT_FLOAT_EQ(map.tile(1, 3).height, 8.0f);
    const LandmarkDef* p = map.findLandmark("Police Station");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->row, 1);
    EXPECT_EQ(p->col, 1);
    // The two P glyphs side by side are one landmark, 1 row by 2 columns, held by its top left
    // tile.
    EXPECT_EQ(p->rows, 1);
    EXPECT_EQ(p->cols, 2);
    EXPECT_EQ(p->kind, "police");
    // Outside the map reads as water, never as road.
    EXPECT_EQ(map.kind(-1, 0), TileKind::Water);
    EXPECT_FALSE(map.drivable(4, 0));
}

// Four rows show that the comment line is not counted as a row, and five columns show that the
// carriage return is not taken for a sixth glyph.
TEST(CityMapParse, AcceptsWindowsLineEndsAndComments) {
    std::string text = withMap("; a comment inside the map\n#####\r\n#PP1#\r\n#,,1#\r\n#####\r\n");
    CityMap map = CityMap::parse(text, "crlf.map");
    EXPECT_EQ(map.rows(), 4);
    EXPECT_EQ(map.cols(), 5);
}

// The three bytes are the UTF-8 mark, which stands before "[city]" and would otherwise be part of
// the first line.
TEST(CityMapParse, SkipsAByteOrderMark) {
    CityMap map = CityMap::parse("\xEF\xBB\xBF" + withMap("#####\n#PP1#\n#,,1#\n#####\n"), "bom.map");
    EXPECT_EQ(map.rows(), 4);
}

struct BadMap {
    const char* what;
    std::string text;
    int line;
    // Counted from 1. It is 0 where there is no character to point at, as for an empty map.
    int column;
    const char* message;  // must appear in the error
};

class CityMapErrors : public ::testing::TestWithParam<BadMap> {};

TEST_P(CityMapErrors, NameFileLineAndColumn) {
    const BadMap& bad = GetParam();
    try {
        CityMap::parse(bad.text, "bad.map");
        FAIL() << bad.what << ": parsed without error";
    } catch (const CityMapError& e) {
        EXPECT_EQ(e.file(), "bad.map");
        EXPECT_EQ(e.line(), bad.line) << e.what();
        EXPECT_EQ(e.column(), bad.column) << e.what();
        EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos) << e.what();
        std::string prefix = "bad.map:" + std::to_string(bad.line) + ":";
        // rfind with start 0 can match only at the beginning, so this checks that the message
        // starts with the file and line.
        EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
    }
}

// A ragged row is reported at the first column that differs from the first row's width of 5:
// column 5 for "#PP1", which lacks it, and column 6 for "#,,1#1", which has one too many. The
// literal after \x1b is split because the hex escape would otherwise take in the digit 1 that
// follows.
INSTANTIATE_TEST_SUITE_P(
    Table, CityMapErrors,
    ::testing::Values(
        BadMap{"unknown glyph", withMap("#####\n#PP1#\n#,?1#\n#####\n"), 14, 3, "unknown glyph '?'"},
        BadMap{"unknown landmark letter", withMap("#####\n#PP1#\n#,Q1#\n#####\n"), 14, 3, "unknown landmark letter 'Q'"},
        // A control character from the map is shown escaped, never sent raw to the terminal.
        BadMap{"control character", withMap("#####\n#PP1#\n#,\x1b" "1#\n#####\n"), 14, 3, "unknown glyph '\\x1b'"},
        BadMap{"ragged row, short", withMap("#####\n#PP1\n#,,1#\n#####\n"), 13, 5, "ragged row"},
        BadMap{"ragged row, long", withMap("#####\n#PP1#\n#,,1#1\n#####\n"), 14, 6, "ragged row"},
        BadMap{"empty map", std::string(kLegend), 11, 0, "the map is empty"},
        BadMap{"no map section", "[legend]\n# road\n", 2, 0, "the map is empty"},
        BadMap{"landmark facing no road", withMap("#####\n#111#\n#PP1#\n#####\n"), 14, 2,
               "no road reaches its entrance"},
        BadMap{"landmark away from every road", withMap("#######\n#11111#\n#1PP11#\n#11111#\n#######\n"), 14, 3,
               "no road reaches its entrance"},
        BadMap{"landmark not on the map", withMap("#####\n#111#\n#,,1#\n#####\n"), 10, 1, "is not on the map"},
        BadMap{"landmark not a rectangle", withMap("#####\n#PP1#\n#P,1#\n#####\n"), 14, 3, "not one rectangle"},
        BadMap{"road two tiles wide", withMap("#####\n##PP#\n##,1#\n#####\n"), 12, 1, "two tiles wide"},
        BadMap{"road not connected", withMap("#####\n#PP1#\n#,,1#\n#####\n11111\n1#111\n"), 17, 2,
               "not connected"},
        BadMap{"no road", "[legend]\n~ water\n[map]\n~~~\n~~~\n", 4, 1, "no road"},
        BadMap{"bridge at a corner", withMap("#####\n#PP1#\n#,,1#\n####=\n"), 15, 5, "bridge must run straight"},
        BadMap{"unknown kind", "[legend]\n# motorway\n", 2, 3, "unknown kind 'motorway'"},
        BadMap{"building class", "[legend]\n1 building 9 8\n", 2, 12, "class must be 1 to 6"},
        BadMap{"building height", "[legend]\n1 building 1 tall\n", 2, 14, "height"},
        BadMap{"facing", std::string(kLegend).replace(std::string(kLegend).find("P N"), 3, "P X"), 10, 3,
               "facing must be N, E, S or W"},
        BadMap{"unknown section", "[roads]\n", 1, 2, "unknown section [roads]"},
        BadMap{"text before any section", "tile 20\n", 1, 1, "before the first [section]"},
        BadMap{"duplicate glyph", "[legend]\n# road\n# water\n", 3, 1, "twice"},
        BadMap{"landmark glyph in legend", "[legend]\nA park\n[landmarks]\nA N 0 park Park\n", 4, 1,
               "already in the legend"},
        BadMap{"tile size", "[city]\ntile 0.5\n", 2, 6, "tile needs one size"},
        BadMap{"map too wide", "[legend]\n~ water\n[map]\n" + std::string(1001, '~') + "\n", 4, 1001,
               "more than 1000 tiles wide"},
        BadMap{"map too long", [] {
                   std::string text = "[legend]\n~ water\n[map]\n";
                   for (int i = 0; i < 1001; ++i) text += "~\n";
                   return text;
               }(),
               1004, 1, "more than 1000 rows"},
        // 999 x 999 fits both the row and the width limit; the tile count refuses it on the row
        // that passes 200,000 tiles (201 rows of 999).
        BadMap{"map too big", [] {
                   std::string text = "[legend]\n# road\n1 building 1 8\n[map]\n";
                   for (int r = 0; r < 999; ++r) {
                       for (int c = 0; c < 999; ++c) text += r % 2 == 0 || c % 2 == 0 ? '#' : '1';
                       text += '\n';
                   }
                   return text;
               }(),
               205, 1, "more than 200000 tiles: 201 rows of 999"}),
    [](const ::testing::TestParamInfo<BadMap>& param) {
        // GoogleTest allows no spaces or punctuation in a parameter name, so "ragged row, short"
        // becomes "ragged_row__short". The names must stay different from each other after this
        // change.
        std::string name = param.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(CityMapLoad, MissingFileNamesThePath) {
    try {
        CityMap::load("/nonexistent/city.map");
        FAIL();
    } catch (const CityMapError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/city.map"), std::string::npos);
    }
}

} // namespace
} // namespace siren
