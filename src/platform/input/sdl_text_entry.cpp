// The system's text-entry kit: SDL's text input feeds the active field. Typed characters arrive
// as SDL_TEXTINPUT, the input method's composition as SDL_TEXTEDITING, and the editing keys as
// key presses; SDL's text input is on only while a field is active.

#include "platform/input/input.h"
#include "platform/input/sdl_screen_point.h"
#include "platform/os/sdl_video.h"
#include "platform/input/text_entry.h"
#include "platform/os/utf8_walk.h"

#include <SDL.h>
#include <optional>

namespace platform {

namespace {

// By the key's place, so that every keyboard layout edits alike.
std::optional<TextEntryKey> EditingKeyOf(SDL_Scancode key) {
    switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return TextEntryKey::Enter;
    case SDL_SCANCODE_ESCAPE:
        return TextEntryKey::Escape;
    case SDL_SCANCODE_BACKSPACE:
        return TextEntryKey::Backspace;
    case SDL_SCANCODE_DELETE:
        return TextEntryKey::Delete;
    case SDL_SCANCODE_LEFT:
        return TextEntryKey::Left;
    case SDL_SCANCODE_RIGHT:
        return TextEntryKey::Right;
    case SDL_SCANCODE_HOME:
        return TextEntryKey::Home;
    case SDL_SCANCODE_END:
        return TextEntryKey::End;
    default:
        return std::nullopt;
    }
}

// Byte offset of the character index in a UTF-8 text (SDL counts the composition's cursor and
// selection in characters).
size_t CharacterOffset(std::string_view text, int index) {
    size_t offset = 0;
    for (int i = 0; i < index && offset < text.size(); ++i) {
        NextUtf8Character(text, offset);
    }
    return offset;
}

class SdlTextEntryKit final : public TextEntryKit {
public:
    SdlTextEntryKit() {
        InitSdlSubsystem(SDL_INIT_EVENTS);
        // Text input stays off until a field is active: no input method window without one.
        SDL_StopTextInput();
        SDL_AddEventWatch(&SdlTextEntryKit::Watch, this);
    }

protected:
    void StartTextInput() override { SDL_StartTextInput(); }
    void StopTextInput() override { SDL_StopTextInput(); }

    void PlaceCandidateList(int x, int y, int width, int height, int screenWidth,
                            int screenHeight) override {
        SDL_Window* window = SDL_GetKeyboardFocus();
        if (window == nullptr) {
            window = SDL_GL_GetCurrentWindow();
        }
        if (window == nullptr) {
            return;
        }
        const ScreenPoint from = ScreenPointInSdlWindow(window, x, y, screenWidth, screenHeight);
        const ScreenPoint to =
            ScreenPointInSdlWindow(window, x + width, y + height, screenWidth, screenHeight);
        SDL_Rect rect{from.x, from.y, to.x - from.x, to.y - from.y};
        SDL_SetTextInputRect(&rect);
    }

private:
    // Called by SDL for every event as it is queued.
    static int SDLCALL Watch(void* self, SDL_Event* event) {
        static_cast<SdlTextEntryKit*>(self)->Follow(*event);
        return 0;
    }

    void Follow(const SDL_Event& event) {
        switch (event.type) {
        case SDL_TEXTINPUT:
            TypeText(event.text.text);
            break;
        case SDL_TEXTEDITING: {
            const std::string_view text = event.edit.text;
            const size_t start = CharacterOffset(text, event.edit.start);
            const size_t end = CharacterOffset(text, event.edit.start + event.edit.length);
            SetComposition(text, start, end - start);
            break;
        }
        case SDL_KEYDOWN:
            if (const std::optional<TextEntryKey> key = EditingKeyOf(event.key.keysym.scancode)) {
                PressKey(*key);
            }
            break;
        default:
            break;
        }
    }
};

} // namespace

TextEntryKit& SystemTextEntryKit() {
    static SdlTextEntryKit kit;
    return kit;
}

} // namespace platform
