#pragma once
// Tile grid geometry shared by everything built from the city map.
//
// World coordinates are metres, Y up. The map is centred on the origin: north (map row 0) is +Z
// and east (map column 0 is the west edge) is +X, so that with the engine's axes (+Z forward,
// X right) the city seen from above reads like the map file. Ground level is y = 0.
#include <glm/glm.hpp>

#include <array>
#include <cmath>

namespace siren {

// Compass directions in the tile grid, clockwise.
enum class Dir : int { N = 0, E = 1, S = 2, W = 3 };

inline constexpr std::array<Dir, 4> kAllDirs{Dir::N, Dir::E, Dir::S, Dir::W};

inline Dir opposite(Dir d) { return static_cast<Dir>((static_cast<int>(d) + 2) % 4); }
inline Dir turnRight(Dir d) { return static_cast<Dir>((static_cast<int>(d) + 1) % 4); }
inline Dir turnLeft(Dir d) { return static_cast<Dir>((static_cast<int>(d) + 3) % 4); }
inline int dirRow(Dir d) { return d == Dir::N ? -1 : d == Dir::S ? 1 : 0; }
inline int dirCol(Dir d) { return d == Dir::E ? 1 : d == Dir::W ? -1 : 0; }
inline int dirBit(Dir d) { return 1 << static_cast<int>(d); }

// Unit vector of a direction on the ground plane.
inline glm::vec3 dirVec(Dir d) {
    switch (d) {
    case Dir::N: return {0, 0, 1};
    case Dir::E: return {1, 0, 0};
    case Dir::S: return {0, 0, -1};
    case Dir::W: return {-1, 0, 0};
    }
    return {0, 0, 1};
}

// The right-hand side of someone facing along d (facing +Z, right is +X).
inline glm::vec3 rightOf(glm::vec3 d) { return {d.z, 0, -d.x}; }

struct TileCoord {
    int row = 0;
    int col = 0;
    bool operator==(const TileCoord&) const = default;
};

struct CityGrid {
    int rows = 0;
    int cols = 0;
    float tile = 20.0f;

    float width() const { return cols * tile; }  // along X
    float depth() const { return rows * tile; }  // along Z
    bool inside(int r, int c) const { return r >= 0 && c >= 0 && r < rows && c < cols; }

    glm::vec3 tileCentre(int r, int c) const {
        return {(c + 0.5f) * tile - width() * 0.5f, 0.0f, depth() * 0.5f - (r + 0.5f) * tile};
    }
    // World position of the tile-grid vertex at the north-west corner of tile (r, c).
    glm::vec3 vertex(int r, int c) const {
        return {c * tile - width() * 0.5f, 0.0f, depth() * 0.5f - r * tile};
    }
    // Tile under a world point, clamped into the grid.
    TileCoord tileAt(glm::vec3 p) const {
        int c = static_cast<int>(std::floor((p.x + width() * 0.5f) / tile));
        int r = static_cast<int>(std::floor((depth() * 0.5f - p.z) / tile));
        c = c < 0 ? 0 : c >= cols ? cols - 1 : c;
        r = r < 0 ? 0 : r >= rows ? rows - 1 : r;
        return {r, c};
    }
};

} // namespace siren
