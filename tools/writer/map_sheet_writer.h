#pragma once
// The images that map drawing reads, drawn in code: a base tileset sheet, autotile sheets,
// character sheets, and panorama and fog images. Every cell of a sheet is one solid colour that
// depends only on the sheet's seed and the cell's place, so a test can compute what any drawn cell
// looks like; the panorama and fog images hold their own pixel position in red and green.

#include "platform/image/rgba_image.h"

#include <array>
#include <cstdint>

namespace writer {

using SheetColour = std::array<uint8_t, 4>;

// The colour of cell `index` (counted row by row from 0) of a sheet made with `seed`. Within one
// sheet the red channels of cells 0 to 255 all differ; the alpha is 255.
SheetColour SheetCellColour(int seed, int index);

// A base tileset sheet: 8 tiles across, `rows` down; tile v (0 = top-left) is the solid colour
// SheetCellColour(seed, v).
platform::RgbaImage BaseTilesetSheet(int tileSize, int rows, int seed);

// An autotile sheet of `frames` tiles across and 5 down, cut into half-tile cells; the cell in
// half-tile column c and row r is SheetCellColour(seed, r * 2 * frames + c).
platform::RgbaImage AutotileSheet(int tileSize, int frames, int seed);

// A character sheet of columns × 4 cells of cellWidth × cellHeight; cell k (0 = top-left) is
// SheetCellColour(seed, k).
platform::RgbaImage CharacterSheet(int cellWidth, int cellHeight, int columns, int seed);

// Pixel (x, y) is red x mod 256, green y mod 256, blue `blue`, opaque.
platform::RgbaImage PositionImage(int width, int height, uint8_t blue);

} // namespace writer
