/*
 * Checks the screen mask: a per-cell layer on the renderer that, while enabled, blocks draws over
 * set cells. Drawing an image into the mask creates the buffer on first use, sets cells from the
 * image's white or black half by mode, and records an entry of device position and mode. The
 * recorded fill and image entries let a lost buffer be rebuilt by replay. Clearing deletes the
 * cached images and leaves only a zero fill, and showing an error switches the mask off.
 */
#include "picture/picture_fixture.h"
#include "picture/screen_mask.h"
#include "shell/error_reporter.h"
#include "shell/main_window.h"

namespace {

class ScreenMaskTest : public PictureTest {
protected:
    static ScreenMask& Mask() { return ctx().screenMask; }

    // A Mask() image whose left half (x < width / 2) is white and right half black.
    void WriteHalfWhite(const std::string& name, int width, int height) {
        // Cells with x below width / 2 are white, so an 8-wide image has white columns 0..3 and
        // black columns 4..7.
        WriteImage(name, width, height, [width](int x, int) {
            return x < width / 2 ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
        });
    }

    // The cells as 0/1 in rows, top row first.
    std::vector<uint8_t> Cells() {
        std::vector<uint8_t> cells;
        // Any nonzero cell counts as set, so the comparisons below only ask whether a cell is set
        // or clear.
        for (const uint8_t cell : renderer->MaskCells()) {
            cells.push_back(cell != 0 ? 1 : 0);
        }
        return cells;
    }
};

TEST_F(ScreenMaskTest, AFillForgetsEverythingBeforeIt) {
    RecordScreenMaskEntry(Mask(), -1, 0, 0, 1, "");
    RecordScreenMaskEntry(Mask(), 1, 4, 5, 0, "one.png");
    RecordScreenMaskEntry(Mask(), 1, 6, 7, 1, "two.png");
    RecordScreenMaskEntry(Mask(), -1, 0, 0, 0, "");
    RecordScreenMaskEntry(Mask(), 1, 8, 9, 1, "three.png");
    RecordScreenMaskEntry(Mask(), 2, 1, 1, 1, "other kind");
    // The second fill drops everything before it and keeps its own value, 0. The kind-2 call adds
    // nothing, so two entries remain, each with a name kept in step at the same index.
    EXPECT_EQ(Mask().entries, (std::vector<ScreenMaskEntry>{{FillEntryX, -1, 0}, {8, 9, 1}}));
    EXPECT_EQ(Mask().entryNames, (std::vector<std::string>{"", "three.png"}));
    // With recording cleared, even a fill leaves the entry list untouched.
    Mask().recording = 0;
    RecordScreenMaskEntry(Mask(), -1, 0, 0, 1, "");
    EXPECT_EQ(Mask().entries.size(), 2u);
}

TEST_F(ScreenMaskTest, DrawsPassOnlyWhereTheMaskIsClearWhileItIsOn) {
    WriteHalfWhite("Mask/half.png", 8, 8);
    // The first image draw creates and enables the buffer, so a zero fill entry comes before the
    // image's own entry.
    DrawScreenMaskImage(Mask(), *renderer, 10, 10, 0, 0, "Mask/half.png");
    ASSERT_EQ(Mask().exists, 1);
    ASSERT_TRUE(renderer->MaskBufferEnabled());
    EXPECT_EQ(Mask().entries, (std::vector<ScreenMaskEntry>{{FillEntryX, -1, 0}, {10, 10, 0}}));

    // Mode 0 sets the cells under the white half: (10..13, 10..17).
    screen->ClearDrawTarget({0, 0, 0});
    // The full-screen red box stands for any draw; only pixels over set cells stay black.
    renderer->DrawShapeBox(0, 0, kWidth, kHeight, {200, 0, 0}, true);
    const platform::RgbaImage masked = screen->ReadPixels();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool hidden = x >= 10 && x < 14 && y >= 10 && y < 18;
            ASSERT_EQ(masked.At(x, y), hidden ? Rgb(0, 0, 0) : Rgb(200, 0, 0)) << x << "," << y;
        }
    }

    // Mode 1 inverts: centred on (20, 20), the black half (20..23, 16..23) becomes set, the white
    // half clear.
    DrawScreenMaskImage(Mask(), *renderer, 20, 20, 1, 1, "Mask/half.png");
    // With the centring flag at 1, the recorded position is the centre less half the image: 20 - 8
    // / 2 = 16 on both axes.
    EXPECT_EQ(Mask().entries.back(), (ScreenMaskEntry{16, 16, 1}));
    screen->ClearDrawTarget({0, 0, 0});
    const int image = SolidImage(kWidth, kHeight, Rgb(0, 90, 0));
    renderer->DrawImage(0, 0, image, false);
    const platform::RgbaImage second = screen->ReadPixels();
    // (16, 16) lies under the white half, which mode 1 leaves clear, so the green image shows
    // there.
    EXPECT_EQ(second.At(16, 16), Rgb(0, 90, 0));
    EXPECT_EQ(second.At(20, 16), Rgb(0, 0, 0));
    EXPECT_EQ(second.At(23, 23), Rgb(0, 0, 0));
    // (11, 11) was set by the first image, and the second draw leaves it set.
    EXPECT_EQ(second.At(11, 11), Rgb(0, 0, 0));

    // Off: every draw passes.
    renderer->EnableMaskBuffer(false);
    renderer->DrawImage(0, 0, image, false);
    EXPECT_EQ(screen->ReadPixels().At(11, 11), Rgb(0, 90, 0));
}

TEST_F(ScreenMaskTest, ClearingEmptiesTheImagesAndFillsWithZero) {
    WriteHalfWhite("half.png", 4, 4);
    DrawScreenMaskImage(Mask(), *renderer, 0, 0, 0, 0, "half.png");
    // The handle is read before clearing so that its deletion can be checked afterwards.
    const int32_t image = Mask().imageCache.at("half.png");
    // Filling with 1 first shows that the clear writes zeros rather than merely keeping an
    // untouched buffer.
    renderer->FillMaskBuffer(1);
    ClearScreenMask(Mask(), renderer);
    EXPECT_TRUE(Mask().imageCache.empty());
    int width = 0;
    int height = 0;
    EXPECT_FALSE(renderer->GetMaskImageSize(image, width, height));
    EXPECT_EQ(Cells(), std::vector<uint8_t>(kWidth * kHeight, 0));
    EXPECT_EQ(Mask().entries, (std::vector<ScreenMaskEntry>{{FillEntryX, -1, 0}}));
}

TEST_F(ScreenMaskTest, PositionsAreClampedLeftAndAMissingImageIsReportedOnce) {
    WriteHalfWhite("half.png", 4, 4);
    DrawScreenMaskImage(Mask(), *renderer, -20000, 3, 0, 0, "half.png");
    // The far-left x is stored clamped, not as the scaled -20000.
    EXPECT_EQ(Mask().entries.back(), (ScreenMaskEntry{-9998, 3, 0}));

    DrawScreenMaskImage(Mask(), *renderer, 1, 1, 0, 0, "none.png");
    EXPECT_EQ(TakeReport(),
              Report(GetCatalogText(u"■LoadGraphic error:以下のファイルが見つかりません"),
                     "none.png",
                     GetCatalogText(u"ファイル読み込みエラー　※このままプレイを続行すると強制終了"
                                    u"の恐れがあります")));
    // A failed load caches -1 under the name, which is why the second draw below reports nothing.
    EXPECT_EQ(Mask().imageCache.at("none.png"), -1);
    DrawScreenMaskImage(Mask(), *renderer, 1, 1, 0, 0, "none.png");
    EXPECT_EQ(TakeReport(), "");
    // Other draw modes draw and record nothing.
    const size_t entries = Mask().entries.size();
    // Only modes 0 and 1 draw; mode 2 leaves both the cells and the entry list as they were.
    DrawScreenMaskImage(Mask(), *renderer, 1, 1, 2, 0, "half.png");
    EXPECT_EQ(Mask().entries.size(), entries);
}

TEST_F(ScreenMaskTest, ARebuildReplaysTheFillAndTheImagesAtTheirDevicePositions) {
    ctx().shell.WindowScale = 2;
    WriteHalfWhite("half.png", 6, 6);
    // With WindowScale 2 positions are doubled into device pixels. In the third draw below, (10,
    // 2) centred on a 6-pixel image gives (20 - 3, 4 - 3) = (17, 1).
    DrawScreenMaskImage(Mask(), *renderer, 1, 1, 0, 0, "half.png");
    renderer->FillMaskBuffer(1);
    // This fill of 1 drops the first image's entry, so the replay starts from it.
    RecordScreenMaskEntry(Mask(), -1, 0, 0, 1, "");
    DrawScreenMaskImage(Mask(), *renderer, 3, 4, 1, 0, "half.png");
    DrawScreenMaskImage(Mask(), *renderer, 10, 2, 0, 1, "half.png");
    const std::vector<ScreenMaskEntry> entries = Mask().entries;
    EXPECT_EQ(entries, (std::vector<ScreenMaskEntry>{{FillEntryX, -1, 1}, {6, 8, 1}, {17, 1, 0}}));
    const std::vector<uint8_t> before = Cells();

    // The device lost the Mask(): a new renderer holds none.
    screen.reset();
    std::string error;
    screen = platform::GameScreen::Create(*window, kWidth, kHeight, error);
    ASSERT_TRUE(screen) << error;
    renderer = &screen->Drawing();
    // The replay runs on the new renderer from the recorded entries alone and must leave the list
    // and the recording flag as they were.
    RebuildScreenMask(Mask(), *renderer);
    EXPECT_EQ(Mask().entries, entries);
    EXPECT_EQ(Mask().recording, 1);
    EXPECT_EQ(Cells(), before);
    // Cell (6, 8) lies under the white half of the inverted image: clear; (9, 8) under black: set.
    EXPECT_EQ(before[8 * kWidth + 6], 0);
    EXPECT_EQ(before[8 * kWidth + 9], 1);
    // Outside the images the fill with 1 holds.
    EXPECT_EQ(before[40 * kWidth + 40], 1);
}

TEST_F(ScreenMaskTest, TheErrorBandSwitchesTheMaskOff) {
    renderer->CreateMaskBuffer();
    ASSERT_TRUE(renderer->MaskBufferEnabled());
    SetMainWindow(window.get(), screen.get());
    SetErrorWaitHooks({.updateInput = [] { ctx().input.decideNew = true; }, .handleHotkeys = {}});
    // The updateInput hook marks a decision so the error wait returns at once instead of blocking
    // the test.
    ReportError(false, "m", "d", "l");
    SetErrorWaitHooks({});
    SetMainWindow(nullptr, nullptr);
    EXPECT_EQ(TakeReport(), "m\nd\nl");
    EXPECT_FALSE(renderer->MaskBufferEnabled());
}

} // namespace
