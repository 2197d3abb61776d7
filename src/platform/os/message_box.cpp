#include "platform/os/message_box.h"

#include "platform/os/sdl_video.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

MessageBoxRecorder& Recorder() {
    static MessageBoxRecorder recorder;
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

bool ShowOnDisplay(const std::string& caption, const std::string& text) {
    if (MessageBoxesGoToStandardError() || !DisplayNamedInEnvironment() ||
        !EnsureVideoSubsystem()) {
        return false;
    }
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(),
                                    nullptr) == 0;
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

void ShowMessageBox(const std::string& caption, const std::string& text) {
    if (Recorder()) {
        Recorder()(caption, text);
        return;
    }
    const std::string plainText = WithoutCarriageReturns(text);
    if (!ShowOnDisplay(caption, plainText)) {
        WriteToStandardError(caption, plainText);
    }
}

void SetMessageBoxRecorder(MessageBoxRecorder recorder) {
    Recorder() = std::move(recorder);
}

} // namespace platform
