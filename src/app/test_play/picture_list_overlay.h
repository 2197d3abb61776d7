#pragma once
// The test-play picture list (F7): every shown picture, a page of blocks at a time, with its
// position, size, source, opacity, angle, zoom, motion, the commands that last showed and moved
// it, and a small map of where it lies on the screen. The game stands still while it is open.

#include "picture/picture.h"
#include "shell/input_state.h"

#include <array>
#include <cstdint>
#include <string>

// Opens the list in test play at the remembered page and returns when it is dismissed or the
// window is being closed. With Shift or the middle mouse button held it lists only the pictures
// under the mouse cursor. Outside test play, or without a main screen, it returns at once.
void ShowPictureList();

// Row height, pictures per page and the divisor of the small maps for a screen.
struct PictureListLayout {
    int32_t rowHeight = 10;
    int32_t perPage = 1;
    int32_t miniMapScale = 1;
};
PictureListLayout PictureListLayoutOf(int32_t screenHeight, int32_t tileSize, int32_t windowScale);

// What one poll of the list's keys asks for.
enum class PictureListKey {
    None,
    NextPage,
    PreviousPage,
    CloseAtFirstPage, // the page memory goes back to 0
    CloseAtThisPage,  // the next opening shows this page again
};
// The polls in a row in which a forward and a backward hold lasted; a page change sets both to 0.
struct PictureListHolds {
    int32_t forward = 0;
    int32_t back = 0;
};
PictureListKey PictureListKeyOf(const InputState& input, bool morePictures,
                                PictureListHolds& holds);

// The three text rows of a picture's block.
std::array<std::string, 3> PictureBlockTexts(Picture& picture);
// A command place as " Map1 Ev2 Common3 / 4 line " ("MapEv" for the place that moved it); empty
// when nothing is set.
std::string PictureCommandPlaceText(const PictureCommandPlace& place, bool moved);
