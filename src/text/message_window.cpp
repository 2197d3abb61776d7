#include "text/message_window.h"

void MessageWindow::LoadMessageWindowGraphics() {}

void UpdateMessageWindow() {}

void DrawMessageWindow() {}

void CloseMessageWindow() {}
