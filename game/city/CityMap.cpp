/*
 * Turns the text of a city map into a grid of tiles and a list of landmarks, then answers queries
 * on them. load reads the text, parse runs a Parser over it line by line and finishes with
 * check(), and bad content is thrown as a CityMapError carrying file, line and column. Legend and
 * landmark lines fill two tables indexed by glyph byte. Map rows look each character up there, so
 * a glyph has to be defined before the first row that uses it.
 */
#include "game/city/CityMap.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/data/AssetFiles.h"

namespace siren {

namespace {

// A line of 0 drops both numbers and a column of 0 only its own, so an error about the whole file
// reads "file: message".
std::string formatError(const std::string& file, int line, int column, const std::string& message) {
    std::string out = file;
    if (line > 0) {
        out += ":" + std::to_string(line);
        if (column > 0) out += ":" + std::to_string(column);
    }
    // Glyphs and names from the map are part of the message: never echoed raw to a terminal.
    return printableForLog(out + ": " + message, 1000);
}

// The text is a view into the line being parsed, so a token must not outlive it.
struct Token {
    std::string_view text;
    int col;  // 1-based
};

// Splits on runs of spaces and tabs: "a  road" gives "a" at column 1 and "road" at column 4. A
// blank line gives no tokens; callers may read the first one because handleLine drops blank lines
// before them.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        out.push_back({line.substr(i, j - i), static_cast<int>(i) + 1});
        i = j;
    }
    return out;
}

std::string quoted(char g) {
    if (g == '\t') return "'\\t'";
    return std::string("'") + g + "'";
}

// strtof needs a terminated string, hence the copy. Comparing end with the full length rejects
// trailing text such as "12m", and isfinite rejects "inf", "nan" and overflow. out is written even
// when the result is false.
bool parseNumber(std::string_view s, float& out) {
    std::string copy(s);
    char* end = nullptr;
    out = std::strtof(copy.c_str(), &end);
    return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(out);
}

// The bounds make the cast to int lossless and also catch strtol's saturated result on overflow.
// Unlike parseNumber, this leaves out alone on failure.
bool parseInt(std::string_view s, int& out) {
    std::string copy(s);
    char* end = nullptr;
    long v = std::strtol(copy.c_str(), &end, 10);
    if (copy.empty() || end != copy.c_str() + copy.size() || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// A static object, so that tile() can return a reference for coordinates outside the grid too.
const Tile kOutside{};
// Bad content must not eat the memory: ten times the shipped city is plenty.
constexpr int kMaxTiles = 1000; // rows, and tiles a row
// And the whole map: the gameplay scene of a map this size, in the densest layout a map may have (a
// junction every other tile), loads in about 3 s and 850 MB on two cores (the city costs about 5 us
// and 3.5 KB a tile, bench/city_build.cpp), inside a budget of 5 s and 1 GB. The shipped city has
// 5,925 tiles.
constexpr long kMaxMapTiles = 200000;

} // namespace

// The base class is initialised first, so formatError reads file before it is moved into file_.
// what() gives the full printable text, while message_ keeps the bare message.
CityMapError::CityMapError(std::string file, int line, int column, const std::string& message)
    : std::runtime_error(formatError(file, line, column, message)),
      file_(std::move(file)), line_(line), column_(column), message_(message) {}

// Reads the sections line by line; the grid checks that need the whole map run afterwards.
struct CityMap::Parser {
    enum class Section { None, City, Legend, Landmarks, Map };

    CityMap& map;
    // Glyph byte to position in legend, or -1 when undefined; landmarkIndex does the same for
    // map.landmarks_.
    std::array<int, 256> legendIndex{};
    std::array<int, 256> landmarkIndex{};
    // One finished tile for each legend glyph, copied into the map wherever the glyph appears.
    std::vector<Tile> legend;
    std::vector<std::string> seenSections;
    Section section = Section::None;
    int lineNo = 0;
    // Stays 0 until [map] is seen; run uses it to place the error for an empty map.
    int mapHeaderLine = 0;

    explicit Parser(CityMap& m) : map(m) {
        legendIndex.fill(-1);
        landmarkIndex.fill(-1);
    }

    // Reports at the line being read, so it suits only errors found while that line is handled;
    // col is 1-based.
    [[noreturn]] void fail(int col, const std::string& message) const {
        throw CityMapError(map.file_, lineNo, col, message);
    }

    void run(std::string_view text) {
        size_t pos = 0;
        if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a byte-order mark some editors write
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            // The last line may lack a newline. A text that does end in one yields no extra empty
            // line, as pos then equals the size.
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            // Without this, a file with Windows line endings would carry one surplus character at
            // the end of each map row.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            ++lineNo;
            handleLine(line);
            pos = end + 1;
        }
        // Covers a missing [map] section as well as one without rows; the error points at the
        // header if there was one, otherwise at the last line.
        if (map.grid_.rows == 0) {
            int line = mapHeaderLine > 0 ? mapHeaderLine : lineNo;
            throw CityMapError(map.file_, line, 0, "the map is empty: no [map] rows");
        }
    }

    void handleLine(std::string_view line) {
        // These two tests come before the section is considered, so a map row can never begin with
        // ';' or '['. That is why legendLine refuses both as glyphs.
        if (line.empty() || line.front() == ';') return;
        if (line.front() == '[') return header(line);
        // Inside [map] a line of blanks still goes to mapRow and fails there: tokenize splits on
        // blanks, so none can be a legend glyph.
        if (section != Section::Map && std::all_of(line.begin(), line.end(),
                                                   [](char c) { return c == ' ' || c == '\t'; }))
            return;
        switch (section) {
        // fail never returns, so this case cannot fall through into the next.
        case Section::None: fail(1, "text before the first [section]");
        case Section::City: return cityLine(line);
        case Section::Legend: return legendLine(line);
        case Section::Landmarks: return landmarkLine(line);
        case Section::Map: return mapRow(line);
        }
    }

    void header(std::string_view line) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        // The minimum of three characters rules out "[]", leaving at least one character for the
        // name.
        if (line.size() < 3 || line.back() != ']') fail(1, "a section header looks like [name]");
        std::string name(line.substr(1, line.size() - 2));
        if (std::find(seenSections.begin(), seenSections.end(), name) != seenSections.end())
            fail(2, "section [" + name + "] appears twice");
        seenSections.push_back(name);
        if (name == "city") section = Section::City;
        else if (name == "legend") section = Section::Legend;
        else if (name == "landmarks") section = Section::Landmarks;
        else if (name == "map") {
            section = Section::Map;
            mapHeaderLine = lineNo;
        } else
            fail(2, "unknown section [" + name + "] (expected city, legend, landmarks or map)");
    }

    // The setting is optional: without it the grid keeps the default tile size from CityGrid.
    void cityLine(std::string_view line) {
        auto t = tokenize(line);
        if (t[0].text != "tile") fail(t[0].col, "unknown setting '" + std::string(t[0].text) + "' (expected tile)");
        float size = 0;
        if (t.size() != 2 || !parseNumber(t[1].text, size) || size < 4 || size > 100)
            fail(t.size() > 1 ? t[1].col : t[0].col, "tile needs one size in metres, 4 to 100");
        map.grid_.tile = size;
    }

    void legendLine(std::string_view line) {
        auto t = tokenize(line);
        if (t[0].text.size() != 1) fail(t[0].col, "a legend glyph is one character");
        char g = t[0].text[0];
        if (g == ';' || g == '[') fail(t[0].col, "glyph " + quoted(g) + " is reserved");
        if (legendIndex[static_cast<unsigned char>(g)] >= 0) fail(t[0].col, "glyph " + quoted(g) + " is in the legend twice");
        if (t.size() < 2) fail(t[0].col, "glyph " + quoted(g) + " needs a kind");
        std::string_view kind = t[1].text;
        Tile tile;
        tile.glyph = g;
        // Number of tokens the kind allows: glyph and kind, plus class and height for a building.
        // "b building 3 24" is class 3 and 24 m high, and a fifth token is an error.
        size_t expected = 2;
        if (kind == "road") tile.kind = TileKind::Road;
        else if (kind == "bridge") tile.kind = TileKind::Bridge;
        else if (kind == "water") tile.kind = TileKind::Water;
        else if (kind == "park") tile.kind = TileKind::Park;
        else if (kind == "plaza") tile.kind = TileKind::Plaza;
        else if (kind == "building") {
            tile.kind = TileKind::Building;
            expected = 4;
            if (t.size() < 4) fail(t[1].col, "a building needs a class (1 to 6) and a height in metres");
            if (!parseInt(t[2].text, tile.heightClass) || tile.heightClass < 1 || tile.heightClass > 6)
                fail(t[2].col, "building class must be 1 to 6");
            if (!parseNumber(t[3].text, tile.height) || tile.height <= 0 || tile.height > 500)
                fail(t[3].col, "building height must be above 0 and at most 500 m");
        } else
            fail(t[1].col, "unknown kind '" + std::string(kind) + "' (expected road, bridge, water, park, plaza or building)");
        if (t.size() > expected) fail(t[expected].col, "unexpected text after the " + std::string(kind) + " entry");
        // Taken before the push, the size is the position the new tile will have.
        legendIndex[static_cast<unsigned char>(g)] = static_cast<int>(legend.size());
        legend.push_back(tile);
    }

    void landmarkLine(std::string_view line) {
        auto t = tokenize(line);
        if (t[0].text.size() != 1 || !std::isalpha(static_cast<unsigned char>(t[0].text[0])))
            fail(t[0].col, "a landmark glyph is one letter");
        char g = t[0].text[0];
        if (landmarkIndex[static_cast<unsigned char>(g)] >= 0) fail(t[0].col, "landmark " + quoted(g) + " is defined twice");
        if (legendIndex[static_cast<unsigned char>(g)] >= 0) fail(t[0].col, "glyph " + quoted(g) + " is already in the legend");
        if (t.size() < 5) fail(t[0].col, "a landmark needs: glyph facing height kind name");
        LandmarkDef lm;
        lm.glyph = g;
        lm.line = lineNo;
        std::string_view f = t[1].text;
        if (f == "N") lm.facing = Dir::N;
        else if (f == "E") lm.facing = Dir::E;
        else if (f == "S") lm.facing = Dir::S;
        else if (f == "W") lm.facing = Dir::W;
        else fail(t[1].col, "facing must be N, E, S or W");
        // Zero is accepted here, unlike for a building: buildGround gives a landmark of height 0 a
        // plaza surface instead of a lot.
        if (!parseNumber(t[2].text, lm.height) || lm.height < 0 || lm.height > 500)
            fail(t[2].col, "landmark height must be 0 to 500 m");
        lm.kind = std::string(t[3].text);
        // The name is the rest of the line, spaces kept.
        std::string_view name = line.substr(static_cast<size_t>(t[4].col - 1));
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
        lm.name = std::string(name);
        // Names must be unique because findLandmark returns the first match.
        for (const LandmarkDef& other : map.landmarks_)
            if (other.name == lm.name) fail(t[4].col, "landmark name '" + lm.name + "' is used twice");
        landmarkIndex[static_cast<unsigned char>(g)] = static_cast<int>(map.landmarks_.size());
        map.landmarks_.push_back(std::move(lm));
    }

    // The first row fixes the width and later rows must match it. grid.rows grows only at the end,
    // so until then it is the 0-based index of this row, and messages add one.
    void mapRow(std::string_view line) {
        CityGrid& grid = map.grid_;
        if (grid.rows >= kMaxTiles) fail(1, "the map has more than " + std::to_string(kMaxTiles) + " rows");
        if (grid.rows == 0) {
            if (line.size() > static_cast<size_t>(kMaxTiles))
                fail(kMaxTiles + 1, "the map is more than " + std::to_string(kMaxTiles) + " tiles wide");
            grid.cols = static_cast<int>(line.size());
        } else if (static_cast<long>(grid.rows + 1) * grid.cols > kMaxMapTiles) {
            // The product counts the current row and is tested before its tiles are stored: at
            // 1000 columns, row 201 would make 201,000 tiles and stops here.
            fail(1, "the map has more than " + std::to_string(kMaxMapTiles) + " tiles: " + std::to_string(grid.rows + 1) +
                        " rows of " + std::to_string(grid.cols) + " so far (a city has at most " +
                        std::to_string(kMaxMapTiles) + ")");
        } else if (static_cast<int>(line.size()) != grid.cols) {
            // Points at the first missing or surplus tile: with 10 columns, a row of 8 is reported
            // at column 9 and a row of 12 at column 11.
            int col = std::min(static_cast<int>(line.size()), grid.cols) + 1;
            fail(col, "ragged row: " + std::to_string(line.size()) + " tiles where the first row has " +
                          std::to_string(grid.cols) + " (map row " + std::to_string(grid.rows + 1) + ")");
        }
        for (size_t i = 0; i < line.size(); ++i) {
            unsigned char g = static_cast<unsigned char>(line[i]);
            int col = static_cast<int>(i) + 1;
            std::string where = " (map row " + std::to_string(grid.rows + 1) + ", column " + std::to_string(col) + ")";
            if (legendIndex[g] >= 0) {
                map.tiles_.push_back(legend[static_cast<size_t>(legendIndex[g])]);
            } else if (landmarkIndex[g] >= 0) {
                Tile tile;
                tile.kind = TileKind::Landmark;
                tile.glyph = static_cast<char>(g);
                // The tile refers to its definition by index and copies only the height, so
                // landmarks_ must keep its order.
                tile.landmark = landmarkIndex[g];
                tile.height = map.landmarks_[static_cast<size_t>(tile.landmark)].height;
                map.tiles_.push_back(tile);
            } else if (std::isalpha(g)) {
                fail(col, "unknown landmark letter " + quoted(static_cast<char>(g)) + where);
            } else {
                std::string hint = legend.empty() ? " (no [legend] before the [map]?)" : "";
                fail(col, "unknown glyph " + quoted(static_cast<char>(g)) + where + hint);
            }
        }
        // Comments and blank lines may stand between rows, so the file line cannot be worked out
        // from the row number; failAt looks it up here.
        map.rowLines_.push_back(lineNo);
        ++grid.rows;
    }
};

CityMap CityMap::parse(std::string_view text, const std::string& fileName) {
    CityMap map;
    map.file_ = fileName;
    Parser parser(map);
    parser.run(text);
    // Runs once the grid is complete, since a row on its own cannot show what lies below it.
    map.check();
    return map;
}

CityMap CityMap::load(const std::filesystem::path& file) {
    std::string text, error;
    if (!readAssetFile(file, text, error)) throw CityMapError(file.string(), 0, 0, "cannot read the city map: " + error);
    return parse(text, file.string());
}

const Tile& CityMap::tile(int r, int c) const {
    if (!grid_.inside(r, c)) return kOutside;
    // Tiles are stored row by row: with 10 columns, row 2, column 3 is index 23.
    return tiles_[static_cast<size_t>(r * grid_.cols + c)];
}

// One dirBit for each drivable neighbour: a straight east-west road gives 2 + 8 = 10, and
// buildGround takes three or more bits as a junction. A result of 0 means either not drivable or
// no drivable neighbour.
int CityMap::roadMask(int r, int c) const {
    if (!drivable(r, c)) return 0;
    int mask = 0;
    for (Dir d : kAllDirs)
        if (drivable(r + dirRow(d), c + dirCol(d))) mask |= dirBit(d);
    return mask;
}

// The match is exact, case included. The pointer leads into landmarks_, so it is valid only as
// long as this map holds that list; null means no such name.
const LandmarkDef* CityMap::findLandmark(std::string_view name) const {
    for (const LandmarkDef& lm : landmarks_)
        if (lm.name == name) return &lm;
    return nullptr;
}

std::vector<TileCoord> CityMap::entranceRoadTiles(const LandmarkDef& lm) const {
    // Tiles just outside the facing side, in front of its middle.
    std::vector<TileCoord> out;
    bool alongCols = lm.facing == Dir::N || lm.facing == Dir::S;
    int len = alongCols ? lm.cols : lm.rows;
    // An odd side has one middle tile and an even side two: length 3 gives index 1 only, length 4
    // gives 1 and 2.
    int first = (len - 1) / 2, last = len / 2;
    for (int i = first; i <= last; ++i) {
        TileCoord t;
        switch (lm.facing) {
        // Row 0 is the north edge, so north is one row less. The result is not clipped: a landmark
        // on the map's edge can yield a coordinate outside the grid.
        case Dir::N: t = {lm.row - 1, lm.col + i}; break;
        case Dir::S: t = {lm.row + lm.rows, lm.col + i}; break;
        case Dir::E: t = {lm.row + i, lm.col + lm.cols}; break;
        case Dir::W: t = {lm.row + i, lm.col - 1}; break;
        }
        out.push_back(t);
    }
    return out;
}

// Takes a 0-based row and column. r must be a row already read, as it indexes rowLines_ unchecked;
// a tile is one character, so c + 1 is also the column in the file.
void CityMap::failAt(int r, int c, const std::string& message) const {
    throw CityMapError(file_, rowLines_[static_cast<size_t>(r)], c + 1,
                       message + " (map row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) + ")");
}

} // namespace siren
