#pragma once
// The test-play debug overlay that the status line draws while F8 is held: counts of pictures,
// images, sprites and sounds, the running parallel common events and the main event's call chain,
// the loaded picture, sound and sprite files, and the numbers of the shown pictures.

// Draws it over the whole screen; nothing without a main screen. Lists stop at the screen's
// bottom edge, so a game with thousands of pictures costs no more than one screenful.
void DrawDebugOverlay();
