#pragma once
// The choice window: shows the choices that the choices command handed over as lines of compiled
// text inside a nine-cell window frame, lets the player move a blinking, animated cursor over
// them with the keys or the mouse, and hands the chosen number to the waiting context (selection
// + 2 in its branch state). A choice that follows a message waits until the message is fully
// typed, and its close closes the message too. The map scene owns the window and publishes it in
// textState(); the free functions act on the published window.

#include "text/text_renderer.h"

#include <cstdint>
#include <vector>

class ChoiceWindow {
public:
    // Sets the renderer's choice mode. The scene then loads the graphics.
    ChoiceWindow();

    // (Re)loads the frame (System database type 10, data 1, cut 3 × 3) and the cursor (data 2,
    // 3 across and 3 × its frame count down); a cursor sheet too small for its frames is reported.
    void LoadChoiceWindowGraphics();
    // Deletes every loaded cell and empties both lists.
    void FreeChoiceWindowGraphics();

    TextRenderer renderer;
    // 1: the frame fades in when the window opens; 0: no frame.
    int32_t frameFading = 0;
    uint8_t open = 0;
    // The whole image, then its cells row by row.
    std::vector<int32_t> windowCells;
    std::vector<int32_t> cursorCells;
    int32_t windowCellWidth = 0;
    int32_t cursorCellWidth = 0;
    int32_t windowCellHeight = 0;
    int32_t cursorCellHeight = 0;
    int32_t cursorFrames = 1;
    int32_t cursorCounter = 0;
    int32_t cursorImage = 0;
    int32_t frameAlpha = 0;
    int32_t blinkCounter = 0;
    int32_t blinkAlpha = 0;
    // The current choice; on closing, the result.
    int32_t selected = 0;
    int32_t shown = 0;
    // The content box, logical pixels.
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t openDelay = 0;
    uint8_t windowLoaded = 0;
    uint8_t cursorLoaded = 0;
};

// Once per frame: animation, fading, input, result.
void UpdateChoiceWindow();
// Frame, cursor and text.
void DrawChoiceWindow();
// Hands the selection to the waiting context and empties the pending choices.
void CloseChoiceWindow();
