/*
 * Keeps the main window and its game screen in two file-scope pointers that SetMainWindow replaces
 * together; the getters only read them.
 */
#include "shell/main_window.h"

#include "platform/window/screen.h"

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

platform::Renderer* MainRenderer() {
    return mainScreen != nullptr ? &mainScreen->Drawing() : nullptr;
}

void SetMainWindow(platform::Window* window, platform::GameScreen* screen) {
    mainWindow = window;
    mainScreen = screen;
}
