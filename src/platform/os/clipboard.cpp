/*
 * Moves text to and from the SDL clipboard, starting SDL's video subsystem first, since the
 * clipboard depends on it.
 */
#include "platform/os/clipboard.h"

#include "platform/os/sdl_video.h"

#include <SDL.h>

namespace platform {

bool SetClipboardText(const std::string& text) {
    if (!EnsureVideoSubsystem()) {
        return false;
    }
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::optional<std::string> GetClipboardText() {
    if (!EnsureVideoSubsystem() || !SDL_HasClipboardText()) {
        return std::nullopt;
    }
    // SDL returns an allocated copy, which is freed with SDL_free once it has been copied into the
    // std::string.
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return std::nullopt;
    }
    std::string result = text;
    SDL_free(text);
    // An empty clipboard text is reported as no text, the same as a missing one.
    if (result.empty()) {
        return std::nullopt;
    }
    return result;
}

} // namespace platform
