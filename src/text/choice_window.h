#pragma once
// The choice window. Choices are not built yet: no choice is ever open.

#include "text/text_renderer.h"

#include <cstdint>

class ChoiceWindow {
public:
    // Load and delete the window and cursor images (System database type 10, data 1 and 2); not
    // loaded yet.
    void LoadChoiceWindowGraphics();
    void FreeChoiceWindowGraphics();

    TextRenderer renderer;
    // The two fields that construction sets to 1 (all others start cleared).
    uint8_t constructionFlag = 1;
    int32_t constructionValue = 1;
};

void UpdateChoiceWindow();
void DrawChoiceWindow();
// Hands the selection to the waiting context and empties the pending choice.
void CloseChoiceWindow();
