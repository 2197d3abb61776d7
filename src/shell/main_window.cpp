#include "shell/main_window.h"

namespace {
platform::Window* mainWindow = nullptr;
platform::GameScreen* mainScreen = nullptr;
} // namespace

platform::Window* MainWindow() {
    return mainWindow;
}
platform::GameScreen* MainScreen() {
    return mainScreen;
}

void SetMainWindow(platform::Window* window, platform::GameScreen* screen) {
    mainWindow = window;
    mainScreen = screen;
}
