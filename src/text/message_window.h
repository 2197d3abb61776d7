#pragma once
// The message window. Showing messages is not built yet: no message is ever open, so the window
// takes nothing, draws nothing and closing it changes nothing.

#include "text/text_renderer.h"

#include <array>
#include <cstdint>

class MessageWindow {
public:
    // Loads the next-page cursor image (System database type 10, data 0); not loaded yet.
    void LoadMessageWindowGraphics();

    std::array<TextRenderer, 2> renderers;
    // Image handle of the next-page cursor; -1 none.
    int32_t cursorImage = -1;
};

// Once per frame: takes pending texts, advances typing, handles keys.
void UpdateMessageWindow();
void DrawMessageWindow();
// Releases the waiting context and empties the pending message.
void CloseMessageWindow();
