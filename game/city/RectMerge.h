#pragma once
// Greedy cover of a labelled cell grid by rectangles of equal label, row-major: each rectangle
// grows right as far as it can, then down while whole rows match. Keeps collider and mesh counts
// down (a city row of one kind becomes one box instead of seventy).
#include <vector>

namespace siren {

struct CellRect {
    int label = 0;
    int row = 0, col = 0, rows = 0, cols = 0;
};

// labels: rows*cols values, row-major; cells labelled below 0 are left out.
std::vector<CellRect> mergeCells(int rows, int cols, const std::vector<int>& labels);

} // namespace siren
