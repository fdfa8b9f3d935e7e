/*
 * Covers the cells with rectangles that do not overlap: a row-major scan starts one at each free
 * cell and marks what it takes.
 */
#include "game/city/RectMerge.h"

#include <cstddef>

namespace siren {

std::vector<CellRect> mergeCells(int rows, int cols, const std::vector<int>& labels) {
    std::vector<CellRect> out;
    std::vector<char> used(labels.size(), 0);
    auto idx = [cols](int r, int c) { return static_cast<size_t>(r * cols + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            int label = labels[idx(r, c)];
            if (label < 0 || used[idx(r, c)]) continue;
            int w = 1;
            while (c + w < cols && labels[idx(r, c + w)] == label && !used[idx(r, c + w)]) ++w;
            // Rows join only at the full width found above: the rows 1 1 2 and 1 1 2 give a 2 x 2
            // rectangle of label 1 and a 2 x 1 of label 2.
            int h = 1;
            for (; r + h < rows; ++h) {
                bool ok = true;
                for (int k = 0; k < w && ok; ++k)
                    ok = labels[idx(r + h, c + k)] == label && !used[idx(r + h, c + k)];
                if (!ok) break;
            }
            for (int i = 0; i < h; ++i)
                for (int k = 0; k < w; ++k) used[idx(r + i, c + k)] = 1;
            out.push_back({label, r, c, h, w});
        }
    return out;
}

} // namespace siren
