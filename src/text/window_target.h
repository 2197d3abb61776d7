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

// Far more cursor frames than any sheet has rows. The frame count of a window cursor sheet comes
// from the game data; bounded by this, the animation counter (5 × frames) and the choice cursor's
// rows (3 × frames) stay inside 32 bits for damaged data.
constexpr int32_t kMostCursorFrames = 1 << 20;

// The frame count of a cursor sheet: number item 1 of its record in the window images (System
// database type 10), brought into 1 .. kMostCursorFrames.
int32_t CursorSheetFrames(int32_t data);
