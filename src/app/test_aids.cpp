#include "app/test_aids.h"

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/timers.h"
#include "platform/window.h"
#include "shell/main_window.h"

#include <cstdint>
#include <cstdlib>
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

} // namespace

void NotePresentedScreen(platform::GameScreen& screen) {
    TestAidState& state = State();
    state.lastPresentMs = platform::GetMillisecondCount();
    if (state.presentedFrames++ == 0) {
        state.firstPresentMs = state.lastPresentMs;
    }
    if (!platform::EnvironmentValue("ZEFT_SCREEN_DUMP").empty()) {
        state.lastPresented = screen.ReadPixels();
    }
    if (const std::string frames = platform::EnvironmentValue("ZEFT_QUIT_AFTER_FRAMES");
        !frames.empty()) {
        if (state.presentedFrames == std::atoll(frames.c_str()) && MainWindow() != nullptr) {
            MainWindow()->PostCloseRequest();
        }
    }
}

void WriteScreenDumpIfAsked(const platform::Window& window) {
    const std::string path = platform::EnvironmentValue("ZEFT_SCREEN_DUMP");
    const auto& image = State().lastPresented;
    if (path.empty() || !image) {
        return;
    }
    const platform::PixelSize drawable = window.DrawableSize();
    const TestAidState& state = State();
    std::string pam = "P7\n# window " + std::to_string(drawable.width) + "x" +
                      std::to_string(drawable.height) + "\n# frames " +
                      std::to_string(state.presentedFrames) + " in " +
                      std::to_string(state.lastPresentMs - state.firstPresentMs) + " ms\nWIDTH " +
                      std::to_string(image->width) + "\nHEIGHT " + std::to_string(image->height) +
                      "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    pam.append(reinterpret_cast<const char*>(image->pixels.data()), image->pixels.size());
    // The test that asked for the dump fails on its own when the file is missing.
    platform::WriteChosenFile(path, pam);
}
