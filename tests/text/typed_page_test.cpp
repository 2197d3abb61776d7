// A long page typed frame by frame: each frame's draw pass takes up the last one where it stopped,
// and must draw exactly what a pass from the start of the text draws, through colour, size and
// speed blocks, a pause, a key wait, lines below the screen, a font cache cleared, a moved window
// and a typing position set back, twice. Box glyphs of the 8-pixel font are 4 × 8.

#include "text/drawn_text_fixture.h"
#include "text/fonts.h"

#include <string>

namespace {

class TypedPageTest : public DrawnTextTest {
protected:
    // Twelve lines of "ab", red "cd", "ef", with blocks on some of them.
    static std::string PageSource() {
        std::string source;
        for (int line = 0; line < 12; ++line) {
            source += "ab\\c[1]cd\\c[0]ef";
            if (line == 2) {
                source += "\\.";
            }
            if (line == 4) {
                source += "\\!gh";
            }
            if (line == 6) {
                source += "\\sp[200]\\f[12]xy\\f[8]";
            }
            source += "\n";
        }
        return source;
    }

    // One draw pass of the text renderer on a black screen.
    platform::RgbaImage DrawPass(TextRenderer& walked) {
        renderer->SetDrawTarget(platform::BackScreen);
        renderer->SetBlendMode(platform::BlendMode::None, 255);
        screen->ClearDrawTarget();
        RenderText(walked, true, 0, 1.0, 1.0);
        return screen->ReadPixels();
    }

    static void ExpectSameWalk(const TextRenderer& typed, const TextRenderer& whole, int frame) {
        EXPECT_EQ(typed.position, whole.position) << frame;
        EXPECT_EQ(typed.extraBytes, whole.extraBytes) << frame;
        EXPECT_EQ(typed.penX, whole.penX) << frame;
        EXPECT_EQ(typed.penY, whole.penY) << frame;
        EXPECT_EQ(typed.line, whole.line) << frame;
        EXPECT_EQ(typed.fontSize, whole.fontSize) << frame;
        EXPECT_EQ(typed.textColourRow, whole.textColourRow) << frame;
        EXPECT_EQ(typed.typingPosition, whole.typingPosition) << frame;
        EXPECT_EQ(typed.typingSpeed, whole.typingSpeed) << frame;
        EXPECT_EQ(typed.pauseFrames, whole.pauseFrames) << frame;
        EXPECT_EQ(typed.pausePosition, whole.pausePosition) << frame;
        EXPECT_EQ(typed.keyWaitActive, whole.keyWaitActive) << frame;
        EXPECT_EQ(typed.keyWaitPosition, whole.keyWaitPosition) << frame;
    }
};

TEST_F(TypedPageTest, EachFrameDrawsWhatAPassFromTheStartDraws) {
    ctx().activeGameState.message.TextSize = 8;
    CompileText(text.text, {}, PageSource());
    text.originX = 2;
    text.originY = 1;
    text.typingSpeed = 60; // two units a frame
    ResetTextRenderer(text);
    RenderText(text, false, 0, 1.0, 1.0);

    int keyWaitFrames = 0;
    double typingAtSetBack = 0;
    int frame = 0;
    bool sawPause = false;
    bool sawKeyWait = false;
    for (; frame < 2000 && !FullyTyped(text); ++frame) {
        if (frame == 10) {
            ClearFontCache();
        }
        if (frame == 20) {
            text.originX += 3;
        }
        if (frame == 30) {
            text.typingPosition = 10;
        }
        // Set back once more, to where the pass after the first set-back began recording.
        if (frame == 34) {
            text.typingPosition = typingAtSetBack;
        }
        if (text.keyWaitActive != 0 && ++keyWaitFrames == 3) {
            text.keyWaitActive = 0;
            keyWaitFrames = 0;
        }
        AdvanceTyping(text, 1);
        if (frame == 30) {
            typingAtSetBack = text.typingPosition;
        }
        sawPause = sawPause || text.pauseFrames > 0;
        sawKeyWait = sawKeyWait || text.keyWaitActive != 0;
        // A copy has no resume point: it walks from the start of the text.
        TextRenderer whole = text;
        const platform::RgbaImage typedPixels = DrawPass(text);
        const platform::RgbaImage wholePixels = DrawPass(whole);
        ASSERT_EQ(typedPixels.pixels, wholePixels.pixels) << "frame " << frame;
        ExpectSameWalk(text, whole, frame);
        ASSERT_EQ(TakeReport(), "");
    }
    ASSERT_TRUE(FullyTyped(text));
    EXPECT_TRUE(sawPause);
    EXPECT_TRUE(sawKeyWait);

    // The typed page as the fixture gives it: 8-pixel lines 6 apart from y 1, red "cd" after
    // "ab" from x 5, and nothing drawn below the screen.
    const platform::RgbaImage pixels = DrawPass(text);
    EXPECT_EQ(BoxIn(pixels, kRed, {0, 0, kWidth - 1, 8}), (Box{13, 1, 20, 8}));
    EXPECT_EQ(BoxIn(pixels, kRed, {0, 9, kWidth - 1, 22}), (Box{13, 15, 20, 22}));
    EXPECT_EQ(BoxIn(pixels, kWhite, {0, 0, kWidth - 1, 8}), (Box{5, 1, 28, 8}));
}

} // namespace
