#pragma once
// What the text floor asks of its sibling floors: the frame drawing of the window images and the
// window sounds. The application installs the links when it makes its context; until then no
// frame draws and nothing sounds.

#include <array>
#include <cstdint>

namespace platform {
class Renderer;
}

struct TextHostLinks {
    void (*playSoundEffect)(int32_t entry) = nullptr;
    // Draws the nine cells of a window frame stretched over (left, top)-(right, bottom), every
    // coordinate times scale.
    void (*drawWindowFrame)(platform::Renderer& renderer, const std::array<int32_t, 9>& cells,
                            int32_t cellWidth, int32_t cellHeight, int32_t left, int32_t top,
                            int32_t right, int32_t bottom, int32_t scale) = nullptr;
};

void SetTextHostLinks(const TextHostLinks& links);
const TextHostLinks& TextLinks();

void PlayWindowSound(int32_t entry);
