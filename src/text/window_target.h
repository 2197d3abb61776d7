#pragma once
// The renderer of the main screen that the windows draw on; null while no window is open, and
// then the windows only walk their texts.

namespace platform {
class Renderer;
}

#include <cstdint>
#include <string>
#include <vector>

platform::Renderer* WindowTarget();

// Loads a window image the caller owns onto the window target: the whole image, or -1 (reported
// unless quiet; -1 too while there is no target). With a cell list and more than one cell the
// list becomes the whole image and the cells row by row.
int32_t LoadWindowGraphic(int32_t columns, int32_t rows, std::vector<int32_t>* cells, bool quiet,
                          const std::string& name);
