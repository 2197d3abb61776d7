/*
 * Cuts a width × height image into columns × rows equal cells, sizing them by integer division of
 * the sides.
 */
#include "platform/image/image_cells.h"

#include <cstddef>

namespace platform {

std::vector<PixelArea> DivideIntoCells(int width, int height, int columns, int rows) {
    std::vector<PixelArea> cells;
    if (columns <= 0 || rows <= 0 || width <= 0 || height <= 0) {
        return cells;
    }
    // Division rounds down: width 10 in 3 columns gives cells 3 wide at x 0, 3 and 6, and pixel
    // column 9 is in none.
    const int cellWidth = width / columns;
    const int cellHeight = height / rows;
    if (cellWidth == 0 || cellHeight == 0) {
        return cells;
    }
    cells.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            cells.push_back({column * cellWidth, row * cellHeight, cellWidth, cellHeight});
        }
    }
    return cells;
}

} // namespace platform
