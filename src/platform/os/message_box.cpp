#include "platform/os/message_box.h"

#include "platform/os/sdl_video.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

MessageBoxButtonRecorder& Recorder() {
    static MessageBoxButtonRecorder recorder;
    return recorder;
}

// Texts come with Windows line ends; neither SDL's boxes nor a terminal want the CR.
std::string WithoutCarriageReturns(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        result += text[i];
    }
    return result;
}

bool ShowOnDisplay(const std::string& caption, const std::string& text, MessageBoxButtons buttons) {
    if (MessageBoxesGoToStandardError() || !DisplayNamedInEnvironment() ||
        !EnsureVideoSubsystem()) {
        return false;
    }
    // Enter answers OK and Escape Cancel, as the system's own boxes do.
    const SDL_MessageBoxButtonData buttonData[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
    };
    const int buttonCount = buttons == MessageBoxButtons::OkCancel ? 2 : 1;
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = buttonCount;
    box.buttons = buttonData;
    int answer = 0;
    return SDL_ShowMessageBox(&box, &answer) == 0;
}

void WriteToStandardError(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

} // namespace

// Headless runs (tests, benchmarks, scripted play) set ZEFT_MESSAGE_BOXES=stderr: a modal box on a
// virtual display would wait for a click that never comes.
bool MessageBoxesGoToStandardError() {
    const char* setting = std::getenv("ZEFT_MESSAGE_BOXES");
    return setting != nullptr && std::string(setting) == "stderr";
}

void ShowMessageBox(const std::string& caption, const std::string& text,
                    MessageBoxButtons buttons) {
    if (Recorder()) {
        Recorder()(caption, text, buttons);
        return;
    }
    const std::string plainText = WithoutCarriageReturns(text);
    if (!ShowOnDisplay(caption, plainText, buttons)) {
        WriteToStandardError(caption, plainText);
    }
}

void SetMessageBoxRecorder(MessageBoxRecorder recorder) {
    if (!recorder) {
        Recorder() = nullptr;
        return;
    }
    Recorder() = [recorder = std::move(recorder)](const std::string& caption,
                                                  const std::string& text,
                                                  MessageBoxButtons) { recorder(caption, text); };
}

void SetMessageBoxButtonRecorder(MessageBoxButtonRecorder recorder) {
    Recorder() = std::move(recorder);
}

} // namespace platform
