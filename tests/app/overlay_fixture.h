#pragma once
// The test-play overlays on the real renderer: a 640 x 480 game screen as the main screen, a font
// whose every character is a 1-pixel-wide box 11 pixels high in the text colour (so a text drawn
// at x shows as a run of its character count from x), and a stepped input device through which a
// test acts at each poll of an overlay's wait and reads the page it shows.

#include "app/context.h"
#include "catalog/catalog.h"
#include "picture/picture_fixture.h"
#include "platform/font/font_engine.h"
#include "platform/font/font_kit.h"
#include "platform/os/utf8_walk.h"
#include "platform/window/default_font.h"
#include "shell/hotkeys.h"
#include "shell/main_window.h"
#include "shell/stepped_input_device.h"

#include <functional>
#include <string>
#include <vector>

namespace overlay_fixture {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kF7 = 65, kF9 = 67, kDecideZ = 44, kLeftCtrl = 29, kDown = 208, kLeftShift = 42;
constexpr Pixel kBackground = Rgb(200, 100, 0);
// The lists' text colours.
constexpr Pixel kWhite = Rgb(255, 255, 255);
constexpr Pixel kYellow = Rgb(255, 255, 111);

// A colour drawn at alpha over another, as the renderer's alpha blend mixes them.
constexpr Pixel Over(Pixel source, int alpha, Pixel destination) {
    Pixel mixed{};
    for (size_t c = 0; c < 3; ++c) {
        mixed[c] =
            static_cast<uint8_t>((source[c] * alpha + destination[c] * (255 - alpha) + 127) / 255);
    }
    mixed[3] = 255;
    return mixed;
}
// The captured screen under the pages' black box at alpha 190.
constexpr Pixel kPageBackground = Over(Rgb(0, 0, 0), 190, kBackground);

// The pixels of a colour on one row between two x (right not included).
struct ScanRun {
    int first = -1;
    int last = -1;
    int count = 0;
    bool operator==(const ScanRun&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const ScanRun& run) {
    return out << "[" << run.first << ", " << run.last << "] x" << run.count;
}
// The run a text of this many characters drawn at x leaves.
inline ScanRun TextRun(int x, const std::string& text) {
    int characters = 0;
    size_t offset = 0;
    while (offset < text.size()) {
        platform::NextUtf8Character(text, offset);
        ++characters;
    }
    return characters == 0 ? ScanRun{} : ScanRun{x, x + characters - 1, characters};
}

inline ScanRun RunOf(const platform::RgbaImage& image, int y, Pixel colour, int fromX = 0,
                     int toX = kScreenWidth) {
    ScanRun run;
    for (int x = fromX; x < toX; ++x) {
        if (WithinTolerance(image.At(x, y), colour, 2)) {
            run.first = run.first < 0 ? x : run.first;
            run.last = x;
            ++run.count;
        }
    }
    return run;
}

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetContext();
        UiLanguage = 1;
        savedFont = platform::GetDefaultFontSettings();
        ctx().shell.ScreenWidth = kScreenWidth;
        ctx().shell.ScreenHeight = kScreenHeight;
        ctx().shell.TileSize = 32;
        ctx().shell.WindowScale = 1;
        ctx().shell.TestPlayMode = true;
        ctx().appState.GameState = 1;
        ctx().activeGameState.message.TextSize = 18;
        ctx().inputDevice = &device;
        ResetInputPermissions();
        ChooseVideoDriverForTests();
        std::string error;
        window = platform::Window::Open(
            {.title = "overlay", .width = kScreenWidth, .height = kScreenHeight}, error);
        ASSERT_TRUE(window) << error;
        screen = platform::GameScreen::Create(*window, kScreenWidth, kScreenHeight, error);
        ASSERT_TRUE(screen) << error;
        SetMainWindow(window.get(), screen.get());
        platform::InstallFontEngine(std::make_unique<platform::FixedAdvanceFontEngine>(10, true));
        screen->ClearDrawTarget({kBackground[0], kBackground[1], kBackground[2]});
        device.afterSample = [this](int sample) { Step(sample); };
    }
    void TearDown() override {
        device.afterSample = nullptr;
        platform::InstallFontEngine(nullptr);
        platform::SetDefaultFontFace(savedFont.face);
        platform::SetDefaultFontSize(savedFont.size);
        platform::SetDefaultFontType(savedFont.type);
        platform::SetDefaultFontThickness(savedFont.thickness);
        SetMainWindow(nullptr, nullptr);
        screen.reset();
        window.reset();
        ResetContext();
    }

    // Presses the key for one frame and runs the function keys, as the frame loop does; an
    // overlay that opens runs its polls inside, one step of the script at each.
    void PressHotkey(int keyCode, std::vector<std::function<void()>> script) {
        steps.clear();
        device.keys.SetKey(keyCode, true);
        UpdateInput();
        device.keys.SetKey(keyCode, false);
        // From here on device.samples counts the overlay's polls.
        device.samples = 0;
        steps = std::move(script);
        step = 0;
        pollsPastScript = 0;
        HandleHotkeys();
        // The overlay's polls are all taken; the next frame samples afresh.
        steps.clear();
    }

    // Script steps. A key set at one poll is seen by the next.
    std::function<void()> Press(int keyCode) {
        return [this, keyCode] { device.keys.SetKey(keyCode, true); };
    }
    std::function<void()> Release(int keyCode) {
        return [this, keyCode] { device.keys.SetKey(keyCode, false); };
    }
    std::function<void()> Keep(platform::RgbaImage& page) {
        return [this, &page] { page = screen->ReadPixels(); };
    }
    std::function<void()> Both(std::function<void()> a, std::function<void()> b) {
        return [a, b] {
            a();
            b();
        };
    }
    std::function<void()> Idle() {
        return [] {};
    }

    SteppedDevice device;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GameScreen> screen;
    platform::DefaultFontSettings savedFont;
    std::vector<std::function<void()>> steps;
    size_t step = 0;
    // Polls the script ran out at; an overlay still open then is closed through the window, so a
    // fault cannot hang the test.
    int pollsPastScript = 0;

private:
    void Step(int) {
        if (step < steps.size()) {
            steps[step++]();
        } else if (!steps.empty() && ++pollsPastScript == 5) {
            window->PostCloseRequest();
        }
    }
};

} // namespace overlay_fixture
