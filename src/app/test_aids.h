#pragma once
// Aids for tests that run zeft-game as a child process; both are off unless their environment
// variable is set, and neither changes what the game does otherwise.
//
// ZEFT_QUIT_AFTER_FRAMES=n   after the n-th presented frame, a close request is posted to the
//                            window, as its close button would.
// ZEFT_SCREEN_DUMP=path      at shutdown, the game screen as last presented is written to path as
//                            a PAM image (RGB_ALPHA, rows from the top), with the comment lines
//                            "# window WxH" (the window's drawable size) and "# frames N in T ms"
//                            (the presents and the time from the first to the last).

namespace platform {
class GameScreen;
class Window;
} // namespace platform

// Called after every present of the main screen.
void NotePresentedScreen(platform::GameScreen& screen);

// Called at shutdown while the window still exists.
void WriteScreenDumpIfAsked(const platform::Window& window);
