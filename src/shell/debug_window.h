#pragma once
// The test-play debug window beside the game window: it shows the end of the debug log
// (shellState().DebugLogText, in the game's code page) and saves the log with its button. The log
// grows whether or not the window is open. Main thread only.

#include "platform/window/window.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {
class LogWindow;
}

// What the window asks of the floors above (the backslashes restored in the text it shows, the
// save button's action) is in shell/upcalls.h: without them the text is shown as it stands and
// the button does nothing.

// The most the log keeps: a longer log loses its oldest lines, so that a game that logs every
// frame does not fill the memory. The window shows the last DebugWindowShownBytes of it.
inline constexpr size_t MaxDebugLogBytes = size_t{1} << 20;
inline constexpr size_t DebugWindowShownBytes = 2000;

// Appends bytes (in the game's code page) to the log, keeps it within MaxDebugLogBytes and sets
// DebugLogChanged.
void AppendDebugLogText(std::string_view bytes);

// Opens the window beside the main window: at the main window's right edge + 2, but never with
// its left edge beyond the monitor's right edge - 200; level with the main window's top. The main
// window keeps the keyboard focus. Clears the log and sets DebugLogChanged and DebugWindowOpen.
// Nothing happens without a main window or when the window cannot be opened.
void OpenDebugWindow(const platform::ScreenRect& monitor);

// Shows the end of the debug log in the window when it is open, scrolled to its last line, the
// horizontal scroll position kept; clears DebugLogChanged in every case.
void RefreshDebugWindow();

// Closes the debug window when it is open (clears DebugWindowOpen); the log stays.
void CloseDebugWindow();

// The open window, null while closed; for tests.
platform::LogWindow* DebugWindow();

// Where the window's frame goes for a main window whose frame spans left..right at the top top.
platform::PixelPoint DebugWindowPlace(int mainFrameRight, int mainFrameTop,
                                      const platform::ScreenRect& monitor);
