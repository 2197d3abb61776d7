#include "text/upcalls.h"

namespace {

TextUpcalls installedTextUpcalls;

} // namespace

void InstallTextUpcalls(const TextUpcalls& upcalls) {
    installedTextUpcalls = upcalls;
}

void PlayWindowSound(int32_t entry) {
    if (installedTextUpcalls.playSoundEffect != nullptr) {
        installedTextUpcalls.playSoundEffect(entry);
    }
}

void DrawTextWindowFrame(platform::Renderer& renderer, const std::array<int32_t, 9>& cells,
                         int32_t cellWidth, int32_t cellHeight, int32_t left, int32_t top,
                         int32_t right, int32_t bottom, int32_t scale) {
    if (installedTextUpcalls.drawWindowFrame != nullptr) {
        installedTextUpcalls.drawWindowFrame(renderer, cells, cellWidth, cellHeight, left, top,
                                             right, bottom, scale);
    }
}
