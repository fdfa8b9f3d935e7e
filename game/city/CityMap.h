#pragma once
// The city's tile map, read from a text file in assets/city/ (see city.map for the format):
//   [city]       tile SIZE_IN_METRES
//   [legend]     GLYPH KIND [CLASS HEIGHT]      kinds: road bridge water park plaza building
//   [landmarks]  GLYPH FACING HEIGHT KIND NAME  facing N/E/S/W, height 0 = open lot
//   [map]        one line a row of tiles, every row the same length
// Lines starting with ';' are comments.
//
// parse() and load() check the whole map and throw CityMapError on the first fault, with the
// file, line and column of it ("city.map:52:12: unknown glyph 'x' (map row 5, column 12)").
// Lines and columns in messages are 1-based and count the file's lines, so an editor jumps
// straight to the tile; the map row and column are repeated in the text. A map that parses is
// one connected road network, one tile wide everywhere, and every landmark faces a road.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/city/CityGrid.h"

namespace siren {

class CityMapError : public std::runtime_error {
public:
    CityMapError(std::string file, int line, int column, const std::string& message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    int column() const { return column_; }
    const std::string& message() const { return message_; }

private:
    std::string file_;
    int line_;
    int column_;
    std::string message_;
};

enum class TileKind : unsigned char { Road, Bridge, Water, Park, Plaza, Building, Landmark };

struct Tile {
    TileKind kind = TileKind::Water;
    char glyph = '~';
    int heightClass = 0;  // buildings: 1..6
    float height = 0;     // buildings and landmarks, metres
    int landmark = -1;    // index into CityMap::landmarks() for landmark tiles
};

struct LandmarkDef {
    char glyph = 0;
    Dir facing = Dir::N;  // the side of the footprint where the entrance is
    float height = 0;     // 0: open lot, no building
    std::string kind;     // police, prison, fuel, home, pizza, ...
    std::string name;     // as missions name it: "City Prison"
    int row = 0, col = 0, rows = 0, cols = 0;  // footprint on the map
    int line = 0;                              // where it is defined in the file
};

class CityMap {
public:
    static CityMap parse(std::string_view text, const std::string& fileName);
    static CityMap load(const std::filesystem::path& file);

    const std::string& fileName() const { return file_; }
    const CityGrid& grid() const { return grid_; }
    int rows() const { return grid_.rows; }
    int cols() const { return grid_.cols; }
    float tileSize() const { return grid_.tile; }

    // Outside the map reads as water.
    const Tile& tile(int r, int c) const;
    TileKind kind(int r, int c) const { return tile(r, c).kind; }
    // Road or bridge: tiles that cars drive on.
    bool drivable(int r, int c) const {
        TileKind k = kind(r, c);
        return k == TileKind::Road || k == TileKind::Bridge;
    }
    // Bit set of the directions (dirBit) in which a drivable tile has a drivable neighbour.
    int roadMask(int r, int c) const;

    const std::vector<LandmarkDef>& landmarks() const { return landmarks_; }
    const LandmarkDef* findLandmark(std::string_view name) const;
    // The road tiles right in front of a landmark's entrance (one, or two for an even side).
    std::vector<TileCoord> entranceRoadTiles(const LandmarkDef& lm) const;

private:
    struct Parser;
    void check();  // footprints, entrances, road network
    [[noreturn]] void failAt(int r, int c, const std::string& message) const;

    std::string file_;
    CityGrid grid_;
    std::vector<Tile> tiles_;
    std::vector<LandmarkDef> landmarks_;
    std::vector<int> rowLines_;  // file line of each map row
};

} // namespace siren
