/*
 * Draws test sheets as RGBA images. Each sheet function is a CellGrid of some cell size and grid,
 * and CellGrid fills each cell with FillBox in the colour SheetCellColour gives for the sheet's
 * seed and the cell's row-major index. PositionImage instead writes each pixel's own coordinates
 * into its red and green channels.
 */
#include "writer/map_sheet_writer.h"

#include "writer/image_file_writer.h"

namespace writer {

namespace {

// FillBox does no clipping of its own; every pixel goes straight to SetPixel.
void FillBox(platform::RgbaImage& image, int x, int y, int width, int height,
             const SheetColour& colour) {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            SetPixel(image, column, row, colour[0], colour[1], colour[2], colour[3]);
        }
    }
}

// Cells of equal size, row by row, each its own colour.
platform::RgbaImage CellGrid(int cellWidth, int cellHeight, int columns, int rows, int seed) {
    // Starts black, then every pixel is covered by exactly one cell.
    platform::RgbaImage image = SolidImage(cellWidth * columns, cellHeight * rows, 0, 0, 0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            FillBox(image, column * cellWidth, row * cellHeight, cellWidth, cellHeight,
                    SheetCellColour(seed, row * columns + column));
        }
    }
    return image;
}

} // namespace

// Example: seed 0, index 1 gives red 37, green 53, blue 20. Blue changes only once every 7
// indexes, because index / 7 is integer division.
SheetColour SheetCellColour(int seed, int index) {
    // 37 is odd, so index × 37 runs through every red value before repeating.
    return {static_cast<uint8_t>((index * 37 + seed * 11) % 256),
            static_cast<uint8_t>((index * 13 + 40 + seed * 70) % 256),
            static_cast<uint8_t>((seed * 53 + index / 7 * 29 + 20) % 256), 255};
}

platform::RgbaImage BaseTilesetSheet(int tileSize, int rows, int seed) {
    return CellGrid(tileSize, tileSize, 8, rows, seed);
}

platform::RgbaImage AutotileSheet(int tileSize, int frames, int seed) {
    // Two half-tile cells per tile across and 10 half-tile rows for the 5 tiles down; with
    // tileSize 32 and 3 frames that is 6 × 10 cells of 16 pixels, a 96 × 160 image. An odd
    // tileSize is rounded down by the division.
    return CellGrid(tileSize / 2, tileSize / 2, 2 * frames, 10, seed);
}

platform::RgbaImage CharacterSheet(int cellWidth, int cellHeight, int columns, int seed) {
    return CellGrid(cellWidth, cellHeight, columns, 4, seed);
}

platform::RgbaImage PositionImage(int width, int height, uint8_t blue) {
    // The solid fill only sets the starting colour; the loop then overwrites every pixel.
    platform::RgbaImage image = SolidImage(width, height, 0, 0, blue);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SetPixel(image, x, y, static_cast<uint8_t>(x % 256), static_cast<uint8_t>(y % 256),
                     blue);
        }
    }
    return image;
}

} // namespace writer
