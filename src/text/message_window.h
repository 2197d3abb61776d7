#pragma once
// The message window: takes the message that the message command handed over, types it letter by
// letter, pauses at "\." blocks, halts at "\!" blocks until a key, shows the animated "next" cursor
// once it waits, and on dismissal empties the hand-over and releases the waiting context. Any frame
// behind the text is the game's own (pictures). The map scene owns the window and publishes it in
// textState(); the free functions act on the published window and do nothing without one.

#include "text/text_renderer.h"

#include <cstdint>

class MessageWindow {
public:
    // (Re)loads the "next" cursor (System database type 10, data 0: file and frame count) and
    // clears the window's state; the colour table is rebuilt at the next pass.
    void LoadMessageWindowGraphics();
    // Deletes the cursor image.
    void DestroyMessageWindow();

    TextRenderer renderer;
    uint8_t open = 0;
    uint8_t cursorVisible = 0;
    int32_t cursorImage = -1;
    int32_t placed = 0;
    int32_t openDelay = 0;
    int32_t cursorCounter = 0;
    // Cursor frames stacked vertically in the sheet, at least 1.
    int32_t cursorFrames = 1;
    int32_t cursorWidth = 0;
    int32_t cursorHeight = 0;
    uint8_t cursorLoaded = 0;
};

// Once per frame: takes a pending message, types, handles keys, closes.
void UpdateMessageWindow();
// Draws the cursor and the text.
void DrawMessageWindow();
// Dismisses the message and releases the waiting context.
void CloseMessageWindow();
