#pragma once
// Cutting an image into equal cells: rows from the top, each row from left to right. Pixels at the
// right and bottom edges that do not fill a whole cell belong to no cell; zero columns or rows, or
// more of them than pixels (cells of no size), give no cells. Pure arithmetic, shared by every
// loader that divides a sheet.

#include <vector>

namespace platform {

struct PixelArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelArea&) const = default;
};

std::vector<PixelArea> DivideIntoCells(int width, int height, int columns, int rows);

} // namespace platform
