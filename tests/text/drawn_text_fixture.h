#pragma once
// Texts drawn by the text renderer on the real renderer (a 64 × 48 game screen) with a font of
// fixed advance whose characters are boxes in the text colour: a character of the 20-pixel font
// is a 10 × 20 box, so where glyphs land on the read-back screen can be computed by hand. Colour
// row 0 is white, row 1 red.

#include "picture/picture_fixture.h"
#include "platform/font/font_engine.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"
#include "text/text_renderer.h"
#include "variables/compiled_text.h"

#include <memory>
#include <ostream>

class DrawnTextTest : public PictureTest {
protected:
    static constexpr Pixel kWhite = Rgb(255, 255, 255);
    static constexpr Pixel kRed = Rgb(255, 0, 0);

    void SetUp() override {
        PictureTest::SetUp();
        SetMainWindow(window.get(), screen.get());
        // A report is answered at once; Draw fails on any.
        SetErrorWaitHooks({.updateInput = [] { ctx().input.decideNew = 1; }});
        platform::InstallFontEngine(std::make_unique<platform::FixedAdvanceFontEngine>(50, true));
        ctx().activeGameState.message.TextSize = 20;
        text.colourTableStale = 0;
        text.colourTable = {platform::MakeScreenColor(255, 255, 255),
                            platform::MakeScreenColor(255, 0, 0)};
    }
    void TearDown() override {
        SetErrorWaitHooks({});
        platform::InstallFontEngine(nullptr);
        SetMainWindow(nullptr, nullptr);
        PictureTest::TearDown();
    }

    // Compiles the source and draws it whole with its origin at (x, y) on a black screen, laid
    // out unscaled and drawn at the angle and scales.
    void Draw(const std::string& source, float x, float y, double angle = 0, double scaleX = 1.0,
              double scaleY = 1.0) {
        renderer->SetDrawTarget(platform::BackScreen);
        renderer->SetBlendMode(platform::BlendMode::None, 255);
        screen->ClearDrawTarget();
        CompileText(text.text, {}, source);
        text.originX = x;
        text.originY = y;
        text.showAll = 1;
        ResetTextRenderer(text);
        RenderText(text, false, 0, 1.0, 1.0);
        RenderText(text, true, angle, scaleX, scaleY);
        EXPECT_EQ(TakeReport(), "") << source;
    }

    // How many pixels of the box have the colour.
    int CountIn(const Box& box, const Pixel& colour) {
        const auto pixels = screen->ReadPixels();
        int count = 0;
        for (int y = box.top; y <= box.bottom; ++y) {
            for (int x = box.left; x <= box.right; ++x) {
                count += Near(pixels.At(x, y), colour, 2) ? 1 : 0;
            }
        }
        return count;
    }

    TextRenderer text;
};
