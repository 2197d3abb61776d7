#pragma once
// What the text floor asks of its sibling floors: the values of the running game's record that the
// renderer and the windows read, the window images and their frame drawing, inline images, and
// the window sounds. The application installs the links when it makes its context;
// until then the values are the record's defaults, no image loads and nothing sounds.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Renderer;
}

// The values of the running game's record (its layout, speeds and switches) that text reads.
struct TextGameValues {
    int32_t textSize = 24;
    int32_t textSpeed = 1000000;
    int32_t shadowOffset = 0;
    int32_t fontThickness = 5;
    int32_t rubySize = 10;
    int32_t frameCounter = 0;
    // Logical pixels; -1 = the window's default.
    std::array<int32_t, 2> messagePosition{-1, -1};
    // Cursor centre x and the cursor's offset below the message y.
    std::array<int32_t, 2> messageLayout{};
    int32_t messageSpeed = 120;
    int32_t messageOpenDelay = 1;
    int32_t mouseInWindows = 0;
    int32_t choiceCentreX = -1;
    int32_t choiceTopY = -1;
    // Sound-effect entries of decide, cursor and cancel; -1 none.
    std::array<int32_t, 3> choiceSounds{-1, -1, -1};
    int32_t choiceStartIndex = 0;
    // 0 no frame, 1 the frame fades in.
    int32_t choiceFrameSwitch = 1;
    // Cursor blend: the blend mode is the style + 1.
    int32_t choiceStyle = 0;
    std::array<int32_t, 2> choiceOffsets{};
    bool operator==(const TextGameValues&) const = default;
};

// An image ready to draw: its handle and size, and whether the caller deletes it afterwards.
struct TextImage {
    int32_t handle = -1;
    int32_t width = 0;
    int32_t height = 0;
};

struct TextHostLinks {
    void (*readGameValues)(TextGameValues& values) = nullptr;
    // The choice window takes the start index once; the record then holds 0.
    void (*clearChoiceStartIndex)() = nullptr;
    void (*playSoundEffect)(int32_t entry) = nullptr;
    // Loads a window image the caller owns: the whole image, or -1 (reported unless quiet). With a
    // cell list and more than one cell the list becomes the whole image and the cells row by row.
    int32_t (*loadGraphicDivided)(int32_t columns, int32_t rows, std::vector<int32_t>* cells,
                                  bool quiet, const std::string& name) = nullptr;
    // The whole image of a file kept in the graphic cache; handle -1 when it cannot be loaded
    // (reported by the loader). The cache owns the handle.
    TextImage (*cachedImage)(const std::string& name) = nullptr;
    // Draws the nine cells of a window frame stretched over (left, top)-(right, bottom), every
    // coordinate times scale.
    void (*drawWindowFrame)(platform::Renderer& renderer, const std::array<int32_t, 9>& cells,
                            int32_t cellWidth, int32_t cellHeight, int32_t left, int32_t top,
                            int32_t right, int32_t bottom, int32_t scale) = nullptr;
};

void SetTextHostLinks(const TextHostLinks& links);
const TextHostLinks& TextLinks();

TextGameValues ReadTextGameValues();
void ClearChoiceStartIndex();
void PlayWindowSound(int32_t entry);
