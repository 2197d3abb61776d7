// The windows drawn on the real renderer: the choice frame and cursor cut from their sheets and
// blended at the window's opacities, the message window's "next" cursor at its place and frame.
// Expected pixels are the sheets' known cell colours through the blend formula over black.

#include "data/database_builders.h"
#include "picture/picture_fixture.h"
#include "shell/main_window.h"
#include "text/choice_window.h"
#include "text/message_window.h"
#include "text/window_target.h"

#include <climits>

namespace {

// Cell (column, row) of a 3 × 3 sheet of 4-pixel cells.
Pixel CellColour(int column, int row, int blue) {
    return Rgb(40 + 60 * column, 40 + 60 * row, blue);
}

Pixel Blended(const Pixel& colour, int alpha) {
    return Rgb(colour[0] * alpha / 255, colour[1] * alpha / 255, colour[2] * alpha / 255);
}

class WindowDrawingTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        SetMainWindow(window.get(), screen.get());
        Database& system = ctx().SystemDatabase;
        for (int32_t type = 0; type < 10; ++type) {
            AddType(system, {1}, 0);
        }
        AddType(system, {2, 1}, 3);
        SetTextCell(system, 10, 0, 0, "next.png");
        NumberCell(system, 10, 0, 0) = 2;
        SetTextCell(system, 10, 1, 0, "window.png");
        SetTextCell(system, 10, 2, 0, "cursor.png");
        NumberCell(system, 10, 2, 0) = 1;
        WriteImage("window.png", 12, 12,
                   [](int x, int y) { return CellColour(x / 4, y / 4, 200); });
        WriteImage("cursor.png", 12, 12, [](int x, int y) { return CellColour(x / 4, y / 4, 90); });
        // Two frames of 4 × 2 stacked: red above green.
        WriteImage("next.png", 4, 4,
                   [](int, int y) { return y < 2 ? Rgb(255, 0, 0) : Rgb(0, 255, 0); });
        ActiveGameState& game = ctx().activeGameState;
        game.message.TextSize = 20;
        game.message.ChoiceCentreX = 32;
        game.message.ChoiceTopY = 10;
        game.message.ChoiceOffsets = {4, 4};
        ctx().messageWindow = &message;
        ctx().choiceWindow = &choice;
        message.LoadMessageWindowGraphics();
        choice.LoadChoiceWindowGraphics();
    }
    void TearDown() override {
        choice.FreeChoiceWindowGraphics();
        message.DestroyMessageWindow();
        SetMainWindow(nullptr, nullptr);
        PictureTest::TearDown();
    }

    void Frame() {
        UpdateChoiceWindow();
        UpdateMessageWindow();
        renderer->SetDrawTarget(platform::BackScreen);
        screen->ClearDrawTarget();
        DrawMessageWindow();
        DrawChoiceWindow();
    }
    Pixel At(int x, int y) { return screen->ReadPixels().At(x, y); }

    void HandChoice() {
        MessageWindowsState& handover = ctx().messages;
        handover.choices.ChoiceText = "a\n";
        handover.choices.ChoiceCount = 1;
        handover.choices.ChoiceCancelResult = -1;
    }

    MessageWindow message;
    ChoiceWindow choice;
};

// The frame reaches 4 beyond the box (left L, right R, top T) on each side and 8 below it: one
// line 20 high makes its bottom B = T + 28; its corners are 4 × 4.
TEST_F(WindowDrawingTest, TheFrameFadesInThroughTheAlphaBlend) {
    ASSERT_EQ(choice.windowLoaded, 1);
    HandChoice();
    for (int frame = 0; frame < 7; ++frame) {
        Frame();
    }
    ASSERT_EQ(choice.frameAlpha, 128);
    ASSERT_EQ(choice.height, 20);
    const int l = choice.left;
    const int r = choice.left + choice.width;
    const int t = choice.top;
    EXPECT_TRUE(Near(At(l - 3, t + 1), Blended(CellColour(0, 0, 200), 128), 2));
    EXPECT_TRUE(Near(At(r + 2, t + 1), Blended(CellColour(2, 0, 200), 128), 2));
    EXPECT_TRUE(Near(At(l - 3, t + 10), Blended(CellColour(0, 1, 200), 128), 2));
    EXPECT_TRUE(Near(At(r + 3, t + 26), Blended(CellColour(2, 2, 200), 128), 2));
    EXPECT_TRUE(Near(At(l - 5, t + 10), Rgb(0, 0, 0)));
    // The cursor (from T + 1 down) waits for the frame to be opaque.
    EXPECT_TRUE(Near(At(l - 3, t + 3), Blended(CellColour(0, 0, 200), 128), 2));
    Frame();
    Frame();
    ASSERT_EQ(choice.frameAlpha, 255);
    EXPECT_TRUE(Near(At(r + 2, t + 27), CellColour(2, 2, 200)));
}

// A frame lower than two cells: the nine cells go top row, middle row, bottom row, so the bottom
// corners cover the middle row's cells (stretched upside down) where they overlap. Cells of 16
// pixels; the frame reaches 8 beyond the box sideways (clear of the cursor, 4 beyond) and runs
// from T to B = T + 28, so rows T + 12 to T + 15 hold both.
TEST_F(WindowDrawingTest, ALowFrameDrawsItsBottomCornersOverItsMiddleRow) {
    WriteImage("window.png", 48, 48, [](int x, int y) { return CellColour(x / 16, y / 16, 200); });
    choice.LoadChoiceWindowGraphics();
    ASSERT_EQ(choice.windowCellHeight, 16);
    ctx().activeGameState.message.ChoiceOffsets = {8, 4};
    HandChoice();
    for (int frame = 0; frame < 9; ++frame) {
        Frame();
    }
    ASSERT_EQ(choice.frameAlpha, 255);
    ASSERT_EQ(choice.height, 20);
    const int l = choice.left;
    const int r = choice.left + choice.width;
    const int t = choice.top;
    EXPECT_TRUE(Near(At(l - 6, t + 13), CellColour(0, 2, 200)));
    EXPECT_TRUE(Near(At(r + 6, t + 13), CellColour(2, 2, 200)));
    EXPECT_TRUE(Near(At(l - 6, t + 2), CellColour(0, 0, 200)));
}

// Without a frame the cursor shows at once over (L - 4, T + 1) to (R + 4, T + 27), blended at the
// blink opacity.
TEST_F(WindowDrawingTest, WithoutAFrameTheCursorBlinksAtOnce) {
    ctx().activeGameState.message.ChoiceFrameSwitch = 0;
    HandChoice();
    for (int frame = 0; frame < 6; ++frame) {
        Frame();
    }
    ASSERT_EQ(choice.frameAlpha, 0);
    const int alpha = choice.blinkAlpha;
    EXPECT_LT(alpha, 255);
    const int l = choice.left;
    const int t = choice.top;
    EXPECT_TRUE(Near(At(l - 3, t + 2), Blended(CellColour(0, 0, 90), alpha), 2));
    EXPECT_TRUE(Near(At(l - 3, t + 25), Blended(CellColour(0, 2, 90), alpha), 2));
    EXPECT_TRUE(Near(At(l - 3, t), Rgb(0, 0, 0)));
}

// The cursor centred on message layout 1 (20) at 14.2 / 15 of the 48-pixel screen (45), its
// frame changing every five updates.
TEST_F(WindowDrawingTest, TheMessageCursorShowsItsFramesBelowTheText) {
    ctx().activeGameState.message.MessageLayout = {20, 0};
    MessageWindowsState& handover = ctx().messages;
    handover.message.MessageText = "a";
    Frame();
    Frame();
    Frame();
    ASSERT_EQ(message.cursorVisible, 1);
    ASSERT_EQ(message.cursorCounter, 3);
    EXPECT_TRUE(Near(At(18, 45), Rgb(255, 0, 0)));
    EXPECT_TRUE(Near(At(21, 46), Rgb(255, 0, 0)));
    EXPECT_TRUE(Near(At(17, 45), Rgb(0, 0, 0)));
    Frame();
    Frame();
    EXPECT_TRUE(Near(At(18, 45), Rgb(0, 255, 0)));
}

// A frame count far beyond any sheet's rows, as damaged data may hold, is bounded as the choice
// cursor's is: the cursor animates on, and its frames, no row high, draw nothing.
TEST_F(WindowDrawingTest, AMessageCursorFrameCountBeyondAnySheetIsBounded) {
    ctx().activeGameState.message.MessageLayout = {20, 0};
    for (const int32_t frames : {429496730, 1 << 30, INT_MAX}) {
        SCOPED_TRACE(frames);
        NumberCell(ctx().SystemDatabase, 10, 0, 0) = frames;
        message.LoadMessageWindowGraphics();
        EXPECT_EQ(message.cursorFrames, kMostCursorFrames);
        ctx().messages.message.MessageText = "a";
        for (int frame = 0; frame < 8; ++frame) {
            Frame();
        }
        ASSERT_EQ(message.cursorVisible, 1);
        EXPECT_EQ(message.cursorCounter, 8);
        EXPECT_TRUE(Near(At(18, 45), Rgb(0, 0, 0)));
    }
}

} // namespace
