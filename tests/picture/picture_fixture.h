#pragma once
// A fresh context in a fresh game folder, with the real renderer on a 64 × 48 game screen. Reports
// are shown (the game state is 1) but, with no main window installed, nothing waits: the last one
// is read back from ErrorText.

#include "app/context.h"
#include "catalog/catalog.h"
#include "data/temp_folder.h"
#include "platform/renderer_fixture.h"
#include "shell/error_reporter.h"
#include "shell/hotkeys.h"
#include "writer/image_file_writer.h"
#include "writer/scrambled_file_writer.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

// The smallest box holding every pixel of a colour, edges included; all 0 when there is none.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "(" << box.left << ", " << box.top << ")-(" << box.right << ", " << box.bottom
               << ")";
}

// The box of the image's pixels within 2 of the colour inside the area (edges included).
inline Box BoxIn(const platform::RgbaImage& pixels, const Pixel& colour, Box area) {
    Box box{area.right + 1, area.bottom + 1, -1, -1};
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            if (WithinTolerance(pixels.At(x, y), colour, 2)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box.right < 0 ? Box{} : box;
}

// While it lives, the player answers every report with F12, through the real function keys.
class F12AtEachReport {
public:
    F12AtEachReport() {
        SetErrorWaitHooks({.updateInput =
                               [] {
                                   ctx().input = InputState();
                                   ctx().input.f12New = true;
                                   ctx().input.f12Held = true;
                               },
                           .handleHotkeys = {}});
    }
    ~F12AtEachReport() { SetErrorWaitHooks({}); }
    F12AtEachReport(const F12AtEachReport&) = delete;
    F12AtEachReport& operator=(const F12AtEachReport&) = delete;
};

// The frame loop's own call of the function keys, once the commands have returned.
inline void FrameHotkeys() {
    ctx().input = InputState();
    HandleHotkeys();
}

class PictureTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        ResetContext();
        UiLanguage = 0;
        ctx().shell.ExecutableFolder = folder.WithSlash();
        ctx().shell.DataRoot = folder.WithSlash() + "Data/";
        ctx().shell.ScreenWidth = kWidth;
        ctx().shell.ScreenHeight = kHeight;
        ctx().appState.GameState = 1;
        ChooseVideoDriverForTests();
        std::string error;
        window =
            platform::Window::Open({.title = "picture", .width = kWidth, .height = kHeight}, error);
        ASSERT_TRUE(window) << error;
        screen = platform::GameScreen::Create(*window, kWidth, kHeight, error);
        ASSERT_TRUE(screen) << error;
        renderer = &screen->Drawing();
    }
    void TearDown() override {
        screen.reset();
        window.reset();
        UiLanguage = 1;
        ResetContext();
    }

    // An image whose pixel (x, y) has the colour the function gives, as a PNG below Data/.
    void WriteImage(const std::string& name, int width, int height,
                    const std::function<Pixel(int, int)>& colour) {
        platform::RgbaImage image = writer::SolidImage(width, height, 0, 0, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Pixel p = colour(x, y);
                writer::SetPixel(image, x, y, p[0], p[1], p[2], p[3]);
            }
        }
        WriteBytes(name, writer::WritePng(image, true));
    }
    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        writer::WriteFileBytes(folder.Path() / "Data" / name, bytes);
    }

    int SolidImage(int width, int height, Pixel pixel) {
        return renderer->CreateImageFromPixels(
            writer::SolidImage(width, height, pixel[0], pixel[1], pixel[2], pixel[3]));
    }

    // The box of the read-back screen's pixels within 2 of the colour.
    Box BoxOf(const Pixel& colour) {
        return BoxIn(screen->ReadPixels(), colour, {0, 0, kWidth - 1, kHeight - 1});
    }

    // The pixel of the image drawn alone onto a black screen.
    Pixel PixelOf(int image, int x, int y) {
        renderer->SetDrawTarget(platform::BackScreen);
        renderer->SetBlendMode(platform::BlendMode::None, 255);
        screen->ClearDrawTarget();
        renderer->DrawImage(0, 0, image, false);
        return screen->ReadPixels().At(x, y);
    }

    // The last report as message, detail and location joined by "\n"; empty when none was made.
    static std::string TakeReport() {
        std::string report = ctx().appState.ErrorText;
        ctx().appState.ErrorText.clear();
        return report;
    }
    static std::string Report(const std::string& message, const std::string& detail,
                              const std::string& location) {
        return message + "\n" + detail + "\n" + location;
    }

    TempFolder folder;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GameScreen> screen;
    platform::Renderer* renderer = nullptr;
};
