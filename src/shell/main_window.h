#pragma once
// The main window and its game screen, opened by start-up and closed at shutdown. Both are null
// while no window is open (before start-up, and in tests that run without one).

namespace platform {
class Window;
class GameScreen;
class Renderer;
} // namespace platform

platform::Window* MainWindow();
platform::GameScreen* MainScreen();
// The renderer that draws into the main game screen; null while no window is open.
platform::Renderer* MainRenderer();
// Start-up hands over the window it opened; shutdown hands over null. The caller keeps ownership.
void SetMainWindow(platform::Window* window, platform::GameScreen* screen);
