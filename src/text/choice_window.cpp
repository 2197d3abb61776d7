#include "text/choice_window.h"

void ChoiceWindow::LoadChoiceWindowGraphics() {}

void ChoiceWindow::FreeChoiceWindowGraphics() {}

void UpdateChoiceWindow() {}

void DrawChoiceWindow() {}

void CloseChoiceWindow() {}
