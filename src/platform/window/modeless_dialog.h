#pragma once
// Inside the platform layer: how the window's message processing and the input device reach the
// registered modeless dialog (log_window.h).

#include <cstdint>

union SDL_Event;

namespace platform {

// True when the event belongs to the dialog's window; the dialog has then taken it.
bool DispatchToModelessDialog(const SDL_Event& event);
// True for the dialog's window: the game's input does not follow the mouse there.
bool IsModelessDialogWindow(uint32_t windowId);
// Runs the close or button handler that the dialog's events asked for since the last call.
void RunModelessDialogRequests();

} // namespace platform
