#include "picture/picture_renderer.h"

#include "platform/screen.h"
#include "shell/main_window.h"

platform::Renderer* PictureRenderer() {
    platform::GameScreen* screen = MainScreen();
    return screen != nullptr ? &screen->Drawing() : nullptr;
}
