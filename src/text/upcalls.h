#pragma once
// What the text floor asks of the floors above it: the window sounds and the drawing of a window
// frame. The application installs the answers when it makes its context; until then nothing
// sounds and no frame is drawn.

#include <array>
#include <cstdint>

namespace platform {
class Renderer;
}

struct TextUpcalls {
    void (*playSoundEffect)(int32_t entry) = nullptr;
    // Draws the nine cells of a window frame stretched over (left, top)-(right, bottom), every
    // coordinate times scale.
    void (*drawWindowFrame)(platform::Renderer& renderer, const std::array<int32_t, 9>& cells,
                            int32_t cellWidth, int32_t cellHeight, int32_t left, int32_t top,
                            int32_t right, int32_t bottom, int32_t scale) = nullptr;
};

void InstallTextUpcalls(const TextUpcalls& upcalls);

void PlayWindowSound(int32_t entry);
void DrawTextWindowFrame(platform::Renderer& renderer, const std::array<int32_t, 9>& cells,
                         int32_t cellWidth, int32_t cellHeight, int32_t left, int32_t top,
                         int32_t right, int32_t bottom, int32_t scale);
