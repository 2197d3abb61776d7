// The test-play picture list (F7): its block texts, its keys, and its pages on the real renderer,
// where every row, line, small map and bar is found at the place and in the colour its layout
// gives for the fixture's pictures.

#include "app/overlay_fixture.h"
#include "app/test_play/picture_list_overlay.h"
#include "app/test_play/variable_list_overlay.h"
#include "picture/picture_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace overlay_fixture;

constexpr Pixel kGrey = Rgb(220, 220, 220);
constexpr Pixel kSeparator = Rgb(127, 127, 255);
constexpr Pixel kFrame = Rgb(155, 155, 155);
constexpr Pixel kEdge = Rgb(255, 105, 105);

// An image picture with its values at rest, shown by file name.
Picture ImagePicture(int32_t number, const std::string& fileName) {
    Picture p;
    p.number = number;
    p.fileName = fileName;
    p.width = 32;
    p.height = 16;
    p.opacity = p.fromOpacity = 255;
    return p;
}

TEST(PictureListTextTest, TheBlockRowsOfAnImageAFreeTransformAndATextPicture) {
    ResetContext();
    UiLanguage = 1;
    Picture image = ImagePicture(5, "a.png");
    image.x = image.fromX = 10;
    image.y = image.fromY = 20;
    image.anchor = 1;
    image.opacity = image.fromOpacity = 200;
    image.angle = image.fromAngle = 450;
    image.zoomX = image.fromZoomX = 150;
    image.zoomY = image.fromZoomY = 50;
    image.remainingFrames = -3;
    image.delayedCommands = {{7, 1}, {2, 1}};
    image.shownAt = {1, 2, -1, 4};
    image.movedAt = {-1, -1, 3, -1};
    const std::array<std::string, 3> rows = PictureBlockTexts(image);
    EXPECT_EQ(rows[0], "*ID: 5 / X:10 Y:20 [Center] Size=X:32 Y:16 / File:a.png");
    EXPECT_EQ(rows[1],
              "  Opacity:200 / Angle:450 / Zoom W150 pct H50 pct /Motion Frames:0 left(Delay:7)");
    EXPECT_EQ(rows[2], "  Last [Shown] Ev [ Map1 Ev2 / 4 line ] /  Last [Moved] Ev [ Common3]");

    // One queued command shows no delay; a moving picture shows its frames left.
    image.delayedCommands.pop_back();
    image.remainingFrames = 9;
    image.durationFrames = 10;
    EXPECT_THAT(PictureBlockTexts(image)[1], testing::EndsWith("Motion Frames:9 left(Delay:0)"));

    // Corners halfway through their motion.
    Picture corners = ImagePicture(6, "b.png");
    corners.byCorners = true;
    corners.cornerX = {0, 100, 0, 100};
    corners.fromCornerX = {20, 120, 20, 120};
    corners.cornerY = {0, 0, 50, 50};
    corners.fromCornerY = {10, 10, 60, 60};
    corners.remainingFrames = 5;
    corners.durationFrames = 10;
    EXPECT_EQ(PictureBlockTexts(corners)[0],
              "*ID: 6 / TopLeft[10,5] TopRight[110,5] BottomLeft[10,55] BottomRight[110,55] / "
              "Free Transform:b.png");

    Picture window = ImagePicture(7, "frame.png");
    window.isWindow = true;
    window.anchor = 9;
    EXPECT_THAT(PictureBlockTexts(window)[0],
                testing::HasSubstr("[] Size=X:1 Y:1 / Window:frame.png"));

    // A text picture: line feeds as "\n", cut at byte 150 even inside a character.
    Picture text = ImagePicture(8, "");
    text.isText = true;
    text.textRenderer.Ensure();
    SetPictureText(text.textRenderer, "ab\ncd" + std::string(143, 'x') + "\xE3\x81\x82z");
    const std::string row = PictureBlockTexts(text)[0];
    const std::string expected = "String:ab\\ncd" + std::string(143, 'x') + "\xE3\x81";
    EXPECT_TRUE(row.ends_with(expected)) << row;
    ResetContext();
}

TEST(PictureListTextTest, CommandPlacesNameOnlyWhatIsSet) {
    UiLanguage = 1;
    EXPECT_EQ(PictureCommandPlaceText({-1, -1, -1, -1}, false), "");
    EXPECT_EQ(PictureCommandPlaceText({3, 4, -1, -1}, true), " Map3 MapEv4");
    EXPECT_EQ(PictureCommandPlaceText({3, -1, 12, 0}, false), " Common12 / 0 line ");
}

TEST(PictureListLayoutTest, SmallTilesAtScaleOneHaveNineLinesAndTwelvePicturesAPage) {
    const PictureListLayout small = PictureListLayoutOf(480, 16, 1);
    EXPECT_EQ(small.rowHeight, 9);
    EXPECT_EQ(small.perPage, 12);
    EXPECT_EQ(small.miniMapScale, 16);
    const PictureListLayout large = PictureListLayoutOf(480, 16, 2);
    EXPECT_EQ(large.rowHeight, 10);
    EXPECT_EQ(large.perPage, 11);
    EXPECT_EQ(large.miniMapScale, 8);
}

TEST(PictureListKeyTest, PressesTurnCloseOrGoBackAsTheKeysSay) {
    struct Case {
        const char* what;
        std::function<void(InputState&)> set;
        bool more;
        PictureListKey key;
    };
    const Case cases[] = {
        {"decide", [](InputState& i) { i.decideNew = i.decideHeld = 1; }, true,
         PictureListKey::NextPage},
        {"decide at the end", [](InputState& i) { i.decideNew = i.decideHeld = 1; }, false,
         PictureListKey::CloseAtFirstPage},
        {"left button at the end", [](InputState& i) { i.mouseLeftNew = i.mouseLeftHeld = 1; },
         false, PictureListKey::CloseAtFirstPage},
        {"down", [](InputState& i) { i.pressedDirection = 2; }, true, PictureListKey::NextPage},
        {"down at the end", [](InputState& i) { i.pressedDirection = 2; }, false,
         PictureListKey::None},
        {"wheel down", [](InputState& i) { i.mouseWheel = -1; }, true, PictureListKey::NextPage},
        {"wheel down at the end", [](InputState& i) { i.mouseWheel = -2; }, false,
         PictureListKey::None},
        {"up", [](InputState& i) { i.pressedDirection = 8; }, true, PictureListKey::PreviousPage},
        {"wheel up", [](InputState& i) { i.mouseWheel = 1; }, false, PictureListKey::PreviousPage},
        {"ctrl", [](InputState& i) { i.ctrlNew = 1; }, true, PictureListKey::CloseAtThisPage},
        {"cancel held", [](InputState& i) { i.cancelHeld = 1; }, true,
         PictureListKey::CloseAtThisPage},
        {"right button held", [](InputState& i) { i.mouseRightHeld = 1; }, false,
         PictureListKey::CloseAtThisPage},
        {"nothing", [](InputState&) {}, true, PictureListKey::None},
    };
    for (const Case& c : cases) {
        InputState input;
        c.set(input);
        PictureListHolds holds;
        EXPECT_EQ(PictureListKeyOf(input, c.more, holds), c.key) << c.what;
    }
}

TEST(PictureListKeyTest, AHoldTurnsAtTheThirteenthPollAndAReleaseStartsTheCountAgain) {
    InputState held;
    held.decideHeld = 1;
    PictureListHolds holds;
    for (int poll = 1; poll <= 12; ++poll) {
        EXPECT_EQ(PictureListKeyOf(held, true, holds), PictureListKey::None) << poll;
    }
    EXPECT_EQ(PictureListKeyOf(held, true, holds), PictureListKey::NextPage);
    // Held at the last page it closes, unless the hold is the down direction.
    EXPECT_EQ(PictureListKeyOf(held, false, holds), PictureListKey::CloseAtFirstPage);
    InputState down;
    down.fourWay = 2;
    EXPECT_EQ(PictureListKeyOf(down, false, holds), PictureListKey::None);

    InputState up;
    up.fourWay = 8;
    holds = {};
    for (int poll = 1; poll <= 12; ++poll) {
        PictureListKeyOf(up, true, holds);
    }
    PictureListKeyOf(InputState{}, true, holds);
    EXPECT_EQ(PictureListKeyOf(up, true, holds), PictureListKey::None) << "the gap reset it";
    for (int poll = 2; poll <= 12; ++poll) {
        PictureListKeyOf(up, true, holds);
    }
    EXPECT_EQ(PictureListKeyOf(up, true, holds), PictureListKey::PreviousPage);
}

class PictureListOverlayTest : public OverlayTest {
protected:
    // Pictures 10, 20, ... whose file names grow by one letter each, so every block's first
    // row has a width of its own.
    void AddPictures(int count) {
        ctx().pictureList.pictures.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            ctx().pictureList.pictures.push_back(
                ImagePicture(10 * (i + 1), "f" + std::string(static_cast<size_t>(i), 'x')));
        }
        RebuildPictureIndex();
    }
    std::array<std::string, 3> Rows(size_t index) {
        return PictureBlockTexts(ctx().pictureList.pictures[index]);
    }
    // The three rows and the separator of a block at y, rows left of the small map. A text is 11
    // pixels high: each row is read where the rows drawn after it do not reach.
    void ExpectBlock(const platform::RgbaImage& page, int y, int h, size_t index) {
        const std::array<std::string, 3> rows = Rows(index);
        EXPECT_EQ(RunOf(page, y + 1, kWhite, 0, 490), TextRun(0, rows[0])) << index;
        EXPECT_EQ(RunOf(page, y + h + 1, kGrey, 0, 490), TextRun(0, rows[1])) << index;
        EXPECT_EQ(RunOf(page, y + 2 * h + 2, kGrey, 0, 490), TextRun(0, rows[2])) << index;
        EXPECT_EQ(RunOf(page, y + 3 * h + 4, kSeparator), (ScanRun{0, 609, 610})) << index;
    }
};

TEST_F(PictureListOverlayTest, PagesShowTheirBlocksBarAndMapAndTheClosingKeyDecidesTheNextPage) {
    AddPictures(13);
    // The first picture was last drawn over (160, 96)-(224, 128): on the map, divided by 16.
    ctx().pictureList.pictures[0].drawnRect = {224, 160, 128, 96};
    platform::RgbaImage first;
    platform::RgbaImage second;
    PressHotkey(kF7, {Keep(first), Press(kDown), Release(kDown),
                      Both(Keep(second), Press(kLeftCtrl)), Release(kLeftCtrl)});
    EXPECT_EQ(ctx().appState.GameState, 1);
    EXPECT_EQ(ctx().run.PictureListPage, 1) << "Ctrl keeps the page";

    // 32-pixel tiles: rows 10 apart, 11 pictures a page, blocks from y = 20.
    EXPECT_TRUE(Near(first.At(450, 15), kPageBackground, 2));
    EXPECT_EQ(RunOf(first, 1, kYellow),
              TextRun(0, "*Picture Details (Up/Down keys or wheel: change page / Cancel or Ctrl: "
                         "leave)"));
    for (int k = 0; k < 11; ++k) {
        ExpectBlock(first, 20 + 40 * k, 10, static_cast<size_t>(k));
    }
    EXPECT_EQ(RunOf(first, 461, kYellow, 0, 600), TextRun(0, "****  11 / 13 ****"));
    // The small map: a frame 30 high and 30 × 640 ÷ 480 wide at x 500, the picture's box inside.
    EXPECT_EQ(BoxIn(first, kFrame, {495, 10, 610, 52}), (Box{499, 19, 540, 50}));
    EXPECT_EQ(BoxIn(first, kEdge, {495, 10, 610, 52}), (Box{510, 26, 514, 28}));
    EXPECT_TRUE(Near(first.At(512, 27), Over(Rgb(205, 105, 105), 120, kPageBackground), 2));
    // The bar: pictures 0 to 10 of 13 fill rows 5 to 5 + 11 × 470 ÷ 13.
    const Pixel outline = Over(Rgb(225, 225, 255), 190, kPageBackground);
    const Pixel fill = Over(Rgb(125, 125, 255), 190, kPageBackground);
    EXPECT_EQ(BoxIn(first, fill, {615, 0, 639, 479}), (Box{621, 6, 634, 401}));
    EXPECT_EQ(BoxIn(first, outline, {615, 0, 639, 479}), (Box{620, 402, 635, 474}));

    for (int k = 0; k < 2; ++k) {
        ExpectBlock(second, 20 + 40 * k, 10, static_cast<size_t>(11 + k));
    }
    EXPECT_EQ(RunOf(second, 101, kYellow, 0, 600), TextRun(0, "****  13 / 13 ****"));
    EXPECT_EQ(RunOf(second, 141, kWhite), ScanRun{}) << "nothing below the page line";
    EXPECT_EQ(BoxIn(second, fill, {615, 0, 639, 479}), (Box{621, 402, 634, 473}));
    EXPECT_EQ(BoxIn(second, outline, {615, 0, 639, 479}), (Box{620, 5, 635, 401}));

    // F7 again opens at the kept page; decide at the last page closes with the page at 0.
    platform::RgbaImage again;
    PressHotkey(kF7, {Both(Keep(again), Press(kDecideZ)), Release(kDecideZ)});
    EXPECT_EQ(RunOf(again, 101, kYellow, 0, 600), TextRun(0, "****  13 / 13 ****"));
    EXPECT_EQ(ctx().run.PictureListPage, 0);
    EXPECT_EQ(ctx().appState.GameState, 1);

    // The overlay gave the default font the message font size back.
    EXPECT_EQ(platform::GetDefaultFontSettings().size, 18);
}

TEST_F(PictureListOverlayTest, SmallTilesHoldThirteenBlocksAndTheThirteenthOpensTheNextPage) {
    ctx().shell.TileSize = 16;
    AddPictures(14);
    platform::RgbaImage first;
    platform::RgbaImage second;
    PressHotkey(kF7, {Both(Keep(first), Press(kDecideZ)), Release(kDecideZ),
                      Both(Keep(second), Press(kLeftCtrl)), Release(kLeftCtrl)});
    for (int k = 0; k < 12; ++k) {
        ExpectBlock(first, 18 + 36 * k, 9, static_cast<size_t>(k));
    }
    // The thirteenth block's first row at y = 450; the rest of the page lies below the screen.
    EXPECT_EQ(RunOf(first, 451, kWhite, 0, 490), TextRun(0, Rows(12)[0]));
    ExpectBlock(second, 18, 9, 12);
    ExpectBlock(second, 54, 9, 13);
    EXPECT_EQ(RunOf(second, 91, kYellow, 0, 600), TextRun(0, "****  14 / 14 ****"));
}

TEST_F(PictureListOverlayTest, WithoutPicturesItShowsAnEmptyPageAtTheFirstPageWhateverWasKept) {
    ctx().run.PictureListPage = 3;
    platform::RgbaImage page;
    PressHotkey(kF7, {Both(Keep(page), Press(kDecideZ)), Release(kDecideZ)});
    EXPECT_EQ(RunOf(page, 21, kYellow, 0, 600), TextRun(0, "****  0 / 0 ****"));
    EXPECT_EQ(RunOf(page, 31, kWhite), ScanRun{});
    EXPECT_EQ(ctx().run.PictureListPage, 0);
}

TEST_F(PictureListOverlayTest, WithShiftHeldOnlyThePicturesUnderTheMouseAreListed) {
    AddPictures(5);
    std::vector<Picture>& pictures = ctx().pictureList.pictures;
    for (Picture& p : pictures) {
        p.drawnRect = {0, 50, 0, 50};
    }
    pictures[1].drawnRect = {90, 110, 90, 110};
    pictures[3].drawnRect = {100, 200, 100, 200};
    device.keys.mouse = {100, 100, 0};
    device.keys.SetKey(kLeftShift, true);
    platform::RgbaImage page;
    PressHotkey(kF7, {Both(Keep(page), Press(kLeftCtrl)), Release(kLeftCtrl)});
    ExpectBlock(page, 20, 10, 1);
    ExpectBlock(page, 60, 10, 3);
    EXPECT_EQ(RunOf(page, 101, kYellow, 0, 600), TextRun(0, "****  2 / 2 ****"));
    // The bar counts list positions against the count listed: having examined all five
    // pictures, its filled part starts at 5 + (5 - 2) × 470 ÷ 2, below the screen.
    EXPECT_EQ(BoxIn(page, Over(Rgb(125, 125, 255), 190, kPageBackground), {615, 0, 639, 479}),
              Box{});
    EXPECT_EQ(BoxIn(page, Over(Rgb(225, 225, 255), 190, kPageBackground), {615, 0, 639, 479}),
              (Box{620, 5, 635, 474}));

    // Nothing under the mouse: an empty page.
    device.keys.mouse = {600, 400, 0};
    PressHotkey(kF7, {Both(Keep(page), Press(kLeftCtrl)), Release(kLeftCtrl)});
    EXPECT_EQ(RunOf(page, 21, kYellow, 0, 600), TextRun(0, "****  0 / 0 ****"));
}

TEST_F(PictureListOverlayTest, AFreeTransformPictureMapsItsCornersAsTwoTriangles) {
    Picture p = ImagePicture(1, "c.png");
    p.byCorners = true;
    p.cornerX = p.fromCornerX = {0, 160, 0, 160};
    p.cornerY = p.fromCornerY = {0, 0, 96, 96};
    ctx().pictureList.pictures.push_back(p);
    RebuildPictureIndex();
    platform::RgbaImage page;
    PressHotkey(kF7, {Both(Keep(page), Press(kLeftCtrl)), Release(kLeftCtrl)});
    ExpectBlock(page, 20, 10, 0);
    // Corners divided by 16 from (550, 20): the four edges in red over the filled triangles.
    EXPECT_EQ(BoxIn(page, kFrame, {495, 10, 610, 60}), (Box{549, 19, 590, 50}));
    EXPECT_EQ(BoxIn(page, kEdge, {495, 10, 610, 60}), (Box{550, 20, 560, 26}));
    EXPECT_TRUE(Near(page.At(555, 23), Rgb(105, 55, 55), 2));
    EXPECT_TRUE(Near(page.At(500, 23), kPageBackground, 2)) << "no box of a normal picture";
}

TEST_F(PictureListOverlayTest, OutsideTestPlayTheListsReturnAtOnce) {
    AddPictures(3);
    ctx().shell.TestPlayMode = false;
    ShowPictureList();
    ShowVariableList(true);
    EXPECT_EQ(device.samples, 0);
    EXPECT_TRUE(Near(screen->ReadPixels().At(5, 25), kBackground, 2));
}

TEST_F(PictureListOverlayTest, ClosingTheWindowEndsTheListAndTheGame) {
    AddPictures(3);
    PressHotkey(kF7, {Idle(), [this] { window->PostCloseRequest(); }});
    EXPECT_EQ(ctx().appState.GameState, -1);
    EXPECT_EQ(device.samples, 2);
}

TEST_F(PictureListOverlayTest, TenThousandPicturesPageWithoutDrawingThemAll) {
    AddPictures(10000);
    platform::RgbaImage page;
    // Down ten times, then Ctrl: page 10 shows pictures 110 to 120.
    std::vector<std::function<void()>> script;
    for (int i = 0; i < 10; ++i) {
        script.push_back(Press(kDown));
        script.push_back(Release(kDown));
    }
    script.push_back(Both(Keep(page), Press(kLeftCtrl)));
    script.push_back(Release(kLeftCtrl));
    PressHotkey(kF7, script);
    EXPECT_EQ(ctx().run.PictureListPage, 10);
    ExpectBlock(page, 20, 10, 110);
    EXPECT_EQ(RunOf(page, 461, kYellow, 0, 600), TextRun(0, "****  121 / 10000 ****"));
}

} // namespace
