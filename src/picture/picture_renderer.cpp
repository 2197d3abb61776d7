#include "picture/picture_renderer.h"

#include "platform/screen.h"
#include "shell/main_window.h"

namespace {

platform::Renderer*& Given() {
    static platform::Renderer* renderer = nullptr;
    return renderer;
}

} // namespace

platform::Renderer* PictureRenderer() {
    if (Given() != nullptr) {
        return Given();
    }
    platform::GameScreen* screen = MainScreen();
    return screen != nullptr ? &screen->Drawing() : nullptr;
}

void UsePictureRenderer(platform::Renderer* renderer) {
    Given() = renderer;
}
