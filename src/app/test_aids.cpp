#include "app/test_aids.h"

#include "platform/screen.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "shell/main_window.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

struct TestAidState {
    int64_t presentedFrames = 0;
    int64_t firstPresentMs = 0;
    int64_t lastPresentMs = 0;
    std::optional<platform::RgbaImage> lastPresented;
};

TestAidState& State() {
    static TestAidState state;
    return state;
}

const char* Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

} // namespace

void NotePresentedScreen(platform::GameScreen& screen) {
    TestAidState& state = State();
    state.lastPresentMs = platform::GetMillisecondCount();
    if (state.presentedFrames++ == 0) {
        state.firstPresentMs = state.lastPresentMs;
    }
    if (Setting("ZEFT_SCREEN_DUMP") != nullptr) {
        state.lastPresented = screen.ReadPixels();
    }
    if (const char* frames = Setting("ZEFT_QUIT_AFTER_FRAMES"); frames != nullptr) {
        if (state.presentedFrames == std::atoll(frames) && MainWindow() != nullptr) {
            MainWindow()->PostCloseRequest();
        }
    }
}

void WriteScreenDumpIfAsked(const platform::Window& window) {
    const char* path = Setting("ZEFT_SCREEN_DUMP");
    const auto& image = State().lastPresented;
    if (path == nullptr || !image) {
        return;
    }
    const platform::PixelSize drawable = window.DrawableSize();
    std::ofstream out(path, std::ios::binary);
    const TestAidState& state = State();
    out << "P7\n# window " << drawable.width << "x" << drawable.height << "\n# frames "
        << state.presentedFrames << " in " << state.lastPresentMs - state.firstPresentMs
        << " ms\nWIDTH " << image->width << "\nHEIGHT " << image->height
        << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    out.write(reinterpret_cast<const char*>(image->pixels.data()),
              static_cast<std::streamsize>(image->pixels.size()));
}
