// The test-play debug overlay that the status line draws while F8 is held, on the real renderer:
// each label, count and list at the place and in the colour its layout gives for the fixture.

#include "app/overlay_fixture.h"
#include "app/test_play/status_line.h"
#include "catalog/format_text.h"

#include <gtest/gtest.h>

namespace {

using namespace overlay_fixture;

constexpr Pixel kDebugTextWhite = Rgb(255, 255, 255);
constexpr Pixel kRed = Rgb(255, 120, 120);
constexpr Pixel kDarkened = Over(Rgb(0, 0, 0), 180, kBackground);

class DebugOverlayTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        Context& context = ctx();
        context.appState.InfoDisplayMode = 0;
        for (int32_t number : {3, 7}) {
            Picture& p = context.pictureList.pictures.emplace_back();
            p.number = number;
        }
        context.pictureImageCache.names = {"pic/a.png"};
        context.graphicCache.nameIndex = {{"chara.png", 0}};
        context.graphicCache.handleLists.resize(1);
        ParallelCommonEntry& idle = context.gameMap.parallelCommonEvents.emplace_back();
        idle.commonEventId = 4;
        ParallelCommonEntry& running = context.gameMap.parallelCommonEvents.emplace_back();
        running.commonEventId = 5;
        running.contexts.emplace_back().Line = 2;
        EventInterpreter& main = context.MainInterpreter;
        main.CommandList = &main.OwnCommandList;
        main.MapEventId = 1;
        main.CommonEventId = -1;
        main.Line = 4;
        EventInterpreter& child = main.Children.emplace_back();
        child.MapEventId = -1;
        child.CommonEventId = 12;
        child.Line = 0;
    }
    void TearDown() override {
        ctx().MainInterpreter.CommandList = nullptr;
        OverlayTest::TearDown();
    }

    platform::RgbaImage DrawWithF8(bool held) {
        ctx().input.f8Held = held ? 1 : 0;
        UpdateStatusLine(0);
        return screen->ReadPixels();
    }
};

TEST_F(DebugOverlayTest, WhileF8IsHeldTheCountsCallsAndFilesAreDrawnOverTheDarkenedScreen) {
    const int32_t handles = screen->Drawing().CountImageHandles();
    const platform::RgbaImage page = DrawWithF8(true);

    EXPECT_TRUE(Near(page.At(600, 250), kDarkened, 2));
    EXPECT_EQ(RunOf(page, 1, kDebugTextWhite),
              TextRun(0, FormatText("[Debug Data]    [Pictures 2(Images 1)] Sprites %d / [Sounds "
                                    "0]/ Current Map -1",
                                    handles)));
    // The running parallel common event after its label, at x = 160 in English.
    EXPECT_EQ(RunOf(page, 23, kRed), TextRun(0, "[Running Parallel Commons]"));
    EXPECT_EQ(RunOf(page, 23, kDebugTextWhite), TextRun(160, "5(2),"));
    // 15 below: the main event's chain from the outside in, a caller's line less one.
    EXPECT_EQ(RunOf(page, 38, kRed, 0, 300), TextRun(0, "[Running Events]"));
    EXPECT_EQ(RunOf(page, 38, kDebugTextWhite, 0, 300),
              TextRun(120, "<Ev1 Line3> -> < Common12 Line0>"));
    // 22 below: the picture files, one row each 12 apart; then the sounds (none).
    EXPECT_EQ(RunOf(page, 60, kRed, 0, 300), TextRun(0, "[Loaded Pictures]"));
    EXPECT_EQ(RunOf(page, 72, kDebugTextWhite, 0, 300), TextRun(0, "pic/a.png"));
    EXPECT_EQ(RunOf(page, 84, kRed, 0, 300), TextRun(0, "[Loaded Sounds]"));
    EXPECT_EQ(RunOf(page, 96, kDebugTextWhite, 0, 300), ScanRun{});
    // The sprites from (320, 62).
    EXPECT_EQ(RunOf(page, 63, kRed, 300), TextRun(320, "[Loaded Sprites]"));
    EXPECT_EQ(RunOf(page, 77, kDebugTextWhite, 300), TextRun(320, "chara.png"));
    // Below y = 300 a second darkening, and the picture numbers 60 apart from (0, 322).
    EXPECT_TRUE(Near(page.At(600, 400), Over(Rgb(0, 0, 0), 120, kDarkened), 2));
    EXPECT_TRUE(Near(page.At(600, 299), kDarkened, 2));
    EXPECT_EQ(RunOf(page, 323, kDebugTextWhite, 0, 60), TextRun(0, "3,"));
    EXPECT_EQ(RunOf(page, 323, kDebugTextWhite, 60, 120), TextRun(60, "7,"));
}

TEST_F(DebugOverlayTest, NothingIsDrawnWithoutF8OrOutsideTestPlay) {
    EXPECT_TRUE(Near(DrawWithF8(false).At(600, 250), kBackground, 2));
    ctx().shell.TestPlayMode = false;
    EXPECT_TRUE(Near(DrawWithF8(true).At(600, 250), kBackground, 2));
}

TEST_F(DebugOverlayTest, PictureNumbersWrapAfterTheEleventhAndStopAtTheScreensEdge) {
    std::vector<Picture>& pictures = ctx().pictureList.pictures;
    pictures.clear();
    pictures.resize(10000);
    for (size_t i = 0; i < pictures.size(); ++i) {
        pictures[i].number = static_cast<int32_t>(i);
    }
    const platform::RgbaImage page = DrawWithF8(true);
    // Numbers 0 to 10 on the first row, then ten a row.
    EXPECT_EQ(RunOf(page, 323, kDebugTextWhite, 600, 640), TextRun(600, "10,"));
    EXPECT_EQ(RunOf(page, 335, kDebugTextWhite, 0, 60), TextRun(0, "11,"));
    EXPECT_EQ(RunOf(page, 335, kDebugTextWhite, 540, 600), TextRun(540, "20,"));
    EXPECT_EQ(RunOf(page, 323 + 12 * 13, kDebugTextWhite, 0, 60), TextRun(0, "131,"));
}

} // namespace
