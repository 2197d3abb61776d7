#pragma once
// The images that map and text drawing use by file name (tileset, character, panorama and fog
// sheets, images inside texts), each read once, optionally cut into equal cells and kept until the
// cache is cleared as a whole; and the divided loader for callers that own what it loads.
//
// The cache holds image handles of the renderer it was filled with and deletes them when cleared.
// Callers look a name up after LoadGraphic returned true for it, then fetch the handle they draw
// from the entry's list each time (a reload in mode 1 replaces the handles). Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {
class Renderer;
}

struct GraphicCache {
    // File name exactly as the caller passed it, byte by byte, to entry number.
    std::map<std::string, int32_t> nameIndex;
    // Per entry: the whole image, then the cells row by row from the top, each row left to right.
    std::vector<std::vector<int32_t>> handleLists;
    // Per entry: cells across and down.
    std::vector<int32_t> columns;
    std::vector<int32_t> rows;
};

// A cell's place in its sheet, in pixels.
struct CellRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const CellRect&) const = default;
};

// The cells of a width × height sheet cut into columns × rows: each w / columns by h / rows
// (integer division), row by row from the top, each row left to right. Pixels at the right and
// bottom that fill no whole cell belong to none. No cells for a count of 0 or less, or for cells
// that would be narrower or lower than a pixel.
std::vector<CellRect> CutIntoCells(int32_t width, int32_t height, int32_t columns, int32_t rows);

// True when the name is in the cache afterwards: found (its split kept as it was made) or loaded
// now. Mode 1 takes columns and rows as cell sizes in pixels, any other mode as counts. A name of
// the form "X:\..." is opened as it stands, any other below the data folder. Missing and
// undecodable files are reported and add nothing; an empty name returns false silently.
bool LoadGraphic(GraphicCache& cache, platform::Renderer& renderer, int32_t columns, int32_t rows,
                 int32_t mode, std::string name);

// Reads every entry's file again, in the byte order of the names: mode 0 puts the new pixels
// under the existing handles, mode 1 deletes the entry's handles and makes them anew (same entry,
// same positions). False, with a report, at the first file that cannot be opened; the entries
// after it stay as they were.
bool ReLoadGraphic(GraphicCache& cache, platform::Renderer& renderer, int32_t mode);

// Deletes every handle of the cache (when a renderer is given) and empties it. Always true.
bool ClearGraphicCache(GraphicCache& cache, platform::Renderer* renderer);

// Loads the file below the data folder for a caller that owns the result: the whole image's
// handle, or -1. With a cell list and more than one column or row the list becomes the whole image
// followed by the cells (columns and rows are counts). A missing file is reported unless quiet; an
// undecodable one always is.
int32_t LoadGraphicDivided(platform::Renderer& renderer, int32_t columns, int32_t rows,
                           std::vector<int32_t>* cells, bool quiet, std::string name);

// The entry number of a name, -1 when it is not cached.
int32_t GraphicEntryOf(const GraphicCache& cache, const std::string& name);
// The entry's handles (whole image first); empty for an unknown entry.
const std::vector<int32_t>& GraphicHandlesOf(const GraphicCache& cache, int32_t entry);
