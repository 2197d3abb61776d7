/*
 * Drives the picture show, move and erase commands against the shared picture list in ctx() and
 * checks the pictures, the report text and the image caches they leave. Each test builds pictures
 * with the fixture's ShowImage, ShowSquare or ShowPictureRange. Where a transition or a delayed
 * command must run, it advances time with Frames or UpdatePictures. It reads results back through
 * Find, Numbers and GetPictureProperty. Reports are read with TakeReport, which some tests also
 * call only to drop a report before the next check, and ClearPictureList(true) empties the list
 * between cases inside one test.
 */
#include "catalog/format_text.h"
#include "picture/picture_list_fixture.h"
#include "picture/picture_properties.h"
#include "shell/error_reporter.h"

#include <map>

namespace {

class PictureShowTest : public PictureListTest {
protected:
    // The report expected when a range holds more than 10,000 numbers: the catalog warning, then
    // the range formatted as "first - last", then the event location.
    static std::string RangeWarning(int32_t first, int32_t last) {
        return Report(
            GetCatalogText(u"[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！"
                           u"　クラッシュの危険性があります！"),
            FormatText("%d - %d", first, last), FormatEventLocation());
    }
    // Reads a property by index from the picture with this number; Find is dereferenced unchecked,
    // so the picture must exist. Going by the checks below, index 0 gives x (the mean corner x on
    // a quad), 15 the x of corner 1 and 18 the y of corner 2.
    static int32_t Property(int32_t number, int32_t property) {
        return GetPictureProperty(*Find(number), property);
    }
    // Only the target position and duration are set; every other field keeps the default of
    // PictureMoveValues.
    static PictureMoveValues MoveTo(int32_t x, int32_t y, int32_t frames) {
        PictureMoveValues move;
        move.x = x;
        move.y = y;
        move.durationFrames = frames;
        return move;
    }
};

TEST_F(PictureShowTest, TenThousandNumbersShowQuietlyOneMoreWarnsAndStillShows) {
    // 0 through 9999 is exactly 10,000 numbers, the most a range may show without a report.
    ShowPictureRange(0, 9999, "<SQUARE>", Square(), true);
    EXPECT_EQ(TakeReport(), "");
    EXPECT_EQ(Pictures().size(), 10000u);
    ClearPictureList(true);
    // 0 through 10000 is 10,001 numbers: the warning is raised, but every picture is still
    // created.
    ShowPictureRange(0, 10000, "<SQUARE>", Square(), true);
    EXPECT_EQ(TakeReport(), RangeWarning(0, 10000));
    EXPECT_EQ(Pictures().size(), 10001u);
    EXPECT_EQ(Pictures().back().number, 10000);
}

TEST_F(PictureShowTest, HugeRangesStopAtTheListLimitWithoutWrapping) {
    ShowPictureRange(INT32_MIN, INT32_MAX, "<SQUARE>", Square(), true);
    EXPECT_EQ(TakeReport(), RangeWarning(INT32_MIN, INT32_MAX));
    // The full int32 range is cut at MaxPictureCount pictures, numbered consecutively from
    // INT32_MIN, while the warning still names the whole requested range.
    EXPECT_EQ(Pictures().size(), MaxPictureCount);
    EXPECT_EQ(Pictures().front().number, INT32_MIN);
    EXPECT_EQ(Pictures().back().number, INT32_MIN + static_cast<int32_t>(MaxPictureCount) - 1);

    ClearPictureList(true);
    // The last three int32 numbers: the range must end at INT32_MAX without stepping past it.
    ShowPictureRange(INT32_MAX - 2, INT32_MAX, "<SQUARE>", Square(), true);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{INT32_MAX - 2, INT32_MAX - 1, INT32_MAX}));
    ShowPictureRange(5, 4, "<SQUARE>", Square(), true);
    EXPECT_EQ(Pictures().size(), 3u) << "last below first shows nothing";
}

TEST_F(PictureShowTest, ARangeInsertsAroundAnExistingPictureWhichSlidesFromWhereItIs) {
    WriteSolid("Dot.png", 4, 4);
    PictureShowValues at40 = Image();
    at40.x = 40;
    ShowImage(6, "Dot.png", at40);
    ShowPictureRange(
        5, 7, "Dot.png",
        [] {
            PictureShowValues values = Image();
            values.durationFrames = 10;
            return values;
        }(),
        false);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 6, 7}));
    // Picture 6 stood at x 40 when the range reached it, so its transition starts there rather
    // than at the range's x 0.
    EXPECT_EQ(Find(6)->fromX, 40.0) << "6 moves from its place";
    EXPECT_EQ(Find(6)->fromOpacity, 255) << "and keeps its opacity";
    EXPECT_EQ(Find(5)->fromOpacity, 0) << "a new picture fades in";
    EXPECT_EQ(Find(5)->fromX, 0.0);
}

TEST_F(PictureShowTest, DivisionChecks) {
    WriteSolid("Sheet.png", 200, 200);
    // Image(0, 3) asks for 0 horizontal divisions; outside test play it is shown without a report
    // and stored as 1 × 3.
    ShowImage(1, "Sheet.png", Image(0, 3));
    EXPECT_EQ(TakeReport(), "") << "outside test play silent";
    EXPECT_FALSE(Find(1)->erased);
    EXPECT_EQ(Find(1)->divisionsX, 1);
    EXPECT_EQ(Find(1)->divisionsY, 3);

    // 100 × 100 = 10,000 cells is refused: the error is reported and picture 2 is marked erased.
    ShowImage(2, "Sheet.png", Image(100, 100));
    EXPECT_EQ(
        TakeReport(),
        Report(FormatText(
                   GetCatalogText(u"【エラー】ﾋﾟｸﾁｬ %d の分割数が10000個以上です！ > 横%d 縦%d"), 2,
                   100, 100),
               GetCatalogText(u"このピクチャは表示されません。分割数は1万個以内にしてください！"),
               FormatEventLocation()));
    EXPECT_TRUE(Find(2)->erased);

    // 99 × 101 = 9,999, one below the refused count.
    ShowImage(3, "Sheet.png", Image(99, 101));
    EXPECT_FALSE(Find(3)->erased) << "9,999 cells are allowed";

    // INT32_MAX × INT32_MAX exceeds int32; the picture must still be refused rather than let
    // through by a wrapped product. The report is taken only to clear it.
    ShowImage(4, "Sheet.png", Image(INT32_MAX, INT32_MAX));
    EXPECT_TRUE(Find(4)->erased) << "the product does not wrap";
    TakeReport();

    // In test play a count of 0 or below gets a test-only error; find() == 0 checks that the
    // report begins with that text, and the picture stays shown.
    ctx().shell.TestPlayMode = true;
    ShowImage(5, "Sheet.png", Image(-4, 0));
    EXPECT_EQ(TakeReport().find(FormatText(
                  GetCatalogText(u"[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ %d が分割数(ｻｲｽﾞ)0以下です！ > 横%d 縦%d"),
                  5, -4, 0)),
              0u);
    EXPECT_FALSE(Find(5)->erased);

    PictureShowValues zero = Square();
    zero.divisionsX = 0;
    zero.divisionsY = 0;
    ShowSquare(6, zero);
    EXPECT_EQ(TakeReport(), "") << "a window of 0 × 0 passes without a check";
}

// F12 at a report that a show makes: the show ends on the picture and the cached image it holds,
// and the picture list and the caches go with the old game at the frame's own function keys.
TEST_F(PictureShowTest, F12AtAShowsReportEmptiesTheListOnceTheShowHasReturned) {
    // 96 × 128 sheet: 200 horizontal divisions are more than its 96 pixel columns.
    WriteSolid("Sheet.png", 96, 128);
    struct Case {
        const char* name;
        bool testPlay;
        std::function<void()> show;
    };
    // Four ways to reach a show's report: directly, over a range, through a delayed command that
    // the picture update runs two frames later, and with 0 divisions in test play.
    const Case cases[] = {
        {"more divisions than pixels", false, [] { ShowImage(1, "Sheet.png", Image(200, 1)); }},
        {"the same over a range", false,
         [] { ShowPictureRange(1, 3, "Sheet.png", Image(200, 1), false); }},
        {"the same delayed, run by the picture update", false,
         [] {
             PictureShowValues delayed = Image(200, 1);
             delayed.delayFrames = 1;
             ShowImage(1, "Sheet.png", delayed);
             Frames(2);
         }},
        {"0 divisions in test play", true, [] { ShowImage(1, "Sheet.png", Image(0, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from GameState 1 with no scene refresh pending, and with picture 1
        // already holding the whole sheet.
        ctx().appState.GameState = 1;
        ctx().appState.SceneRefreshPending = false;
        ctx().shell.TestPlayMode = c.testPlay;
        ShowImage(1, "Sheet.png");
        {
            // Scoped to the show alone; the hotkey step further down runs without it.
            F12AtEachReport f12;
            c.show();
        }
        EXPECT_NE(TakeReport(), "");
        // Once the show has returned, the game state is 0 and a scene refresh is pending, yet the
        // list is not emptied.
        EXPECT_EQ(ctx().appState.GameState, 0);
        EXPECT_TRUE(ctx().appState.SceneRefreshPending);
        // Taken whole, one cell.
        ASSERT_NE(Find(1), nullptr);
        // Picture 1 keeps the sheet taken whole: width 96 and one cell, not the divisions asked
        // for.
        EXPECT_EQ(Find(1)->width, 96);
        EXPECT_EQ(Find(1)->cells.size(), 1u);

        // Only the frame's hotkey step empties the list and the cache names; GameState and the
        // refresh flag keep the values set at the report.
        FrameHotkeys();
        EXPECT_TRUE(Pictures().empty());
        EXPECT_TRUE(ctx().pictureImageCache.names.empty());
        EXPECT_EQ(ctx().appState.GameState, 0);
        EXPECT_TRUE(ctx().appState.SceneRefreshPending);
    }
}

TEST_F(PictureShowTest, ColourConversion) {
    struct Case {
        int32_t color;
        std::array<int32_t, 3> expected;
    };
    // The expected values read each colour byte, red to blue, as a percentage: 0xC8 = 200 gives
    // 254, 0x96 = 150 gives 127, 0x64 = 100 gives 0 and 0 gives −254.
    for (const Case& c : {Case{0xC86400, {254, 0, -254}}, Case{0x969696, {127, 127, 127}},
                          Case{0x646464, {0, 0, 0}}, Case{0x1000000, {254, 0, -254}}}) {
        PictureShowValues values = Square();
        // Each case first sets 0xC86400, so the 0x1000000 case passes only if that value leaves
        // the colour already on the picture.
        values.color = 0xC86400;
        ShowSquare(1, values);
        values.color = c.color;
        ShowSquare(1, values);
        const Picture& p = *Find(1);
        EXPECT_EQ((std::array<int32_t, 3>{p.colorR, p.colorG, p.colorB}), c.expected) << c.color;
    }
}

TEST_F(PictureShowTest, RelativePositionsAndMapFollowing) {
    ShowSquare(1, Square(100, 50));
    PictureShowValues offset = Square(10, -10);
    offset.relative = 1;
    // relative = 1 adds (10, −10) to the previous (100, 50).
    ShowSquare(1, offset);
    EXPECT_EQ(Find(1)->x, 110.0);
    EXPECT_EQ(Find(1)->y, 40.0);

    ctx().gameMap.CameraX = 400; // 100 pixels
    ctx().gameMap.CameraY = 80;  // 20 pixels
    PictureShowValues onMap = Square(10, 10);
    onMap.options = PictureFollowsMapOption;
    // With map following, the screen x 10 is stored in map pixels: 10 + the camera's 100 = 110.
    ShowSquare(2, onMap);
    EXPECT_TRUE(Find(2)->followsMap);
    EXPECT_EQ(Find(2)->x, 110.0) << "map pixels";
    PictureShowValues again = Square(5, 5);
    again.options = PictureFollowsMapOption;
    again.relative = 1;
    // A relative show while still following: 110 + 5 = 115.
    ShowSquare(2, again);
    EXPECT_EQ(Find(2)->x, 115.0) << "its map position plus the offset";
    PictureShowValues leave = Square(0, 0);
    leave.relative = 1;
    // A relative show without the follow option leaves the map and converts back to screen pixels:
    // x 115 − 100 = 15, and y 10 + 20 + 5 − 20 = 15.
    ShowSquare(2, leave);
    EXPECT_FALSE(Find(2)->followsMap);
    EXPECT_EQ(Find(2)->x, 15.0) << "the same place on the screen";
    EXPECT_EQ(Find(2)->y, 15.0);
}

TEST_F(PictureShowTest, AShowFreezesARunningMoveAndFadesInNewPictures) {
    WriteSolid("Dot.png", 4, 4);
    PictureShowValues fade = Image();
    fade.durationFrames = 30;
    ShowImage(1, "Dot.png", fade);
    Frames(10);
    // After 10 of 30 frames, 20 remain: 255 − 255 · 20 / 30 = 255 − 170 = 85.
    EXPECT_EQ(Property(1, 5), 255 - 255 * 20 / 30) << "fading in";
    ShowImage(1, "Dot.png");
    EXPECT_EQ(Find(1)->fromOpacity, 0) << "a show keeps the start opacity";
    ShowImage(1, "Dot.png");
    EXPECT_EQ(Find(1)->fromOpacity, 255) << "no transition runs: from the current values";
    ShowSquare(2);
    ShowSquare(2);
    EXPECT_EQ(Find(2)->fromOpacity, 0) << "a shape holds no image, so it always fades in";
}

TEST_F(PictureShowTest, MovesAndTheirRestarts) {
    ShowSquare(1);
    MovePicture(*Find(1), MoveTo(100, 0, 10));
    Frames(5);
    EXPECT_EQ(Property(1, 0), 50);
    // Restarting halfway, at x 50: fromX becomes 60, one more 10-pixel step, and the new move runs
    // a full 10 frames.
    MovePicture(*Find(1), MoveTo(100, 100, 10));
    EXPECT_EQ(Find(1)->fromX, 60.0) << "the restart takes the time one step further";
    EXPECT_EQ(Find(1)->fromY, 0.0);
    EXPECT_EQ(Find(1)->remainingFrames, 10);

    // A fade-in moved halfway with the opacity kept settles at the opacity it reached.
    ShowSquare(2, Square(0, 0, 20));
    Frames(10);
    MovePicture(*Find(2), MoveTo(0, 0, 20));
    EXPECT_EQ(Find(2)->fromOpacity, 141);
    EXPECT_EQ(Find(2)->opacity, 255);

    PictureMoveValues offset = MoveTo(10, -10, 0);
    offset.relative = 1;
    ShowSquare(3, Square(50, 50));
    // A relative move with 0 frames lands at once: (50 + 10, 50 − 10).
    MovePicture(*Find(3), offset);
    EXPECT_EQ(Find(3)->x, 60.0);
    EXPECT_EQ(Find(3)->y, 40.0);

    PictureMoveValues halfZoom = MoveTo(0, 0, 0);
    halfZoom.zoomX = 200;
    MovePicture(*Find(3), halfZoom);
    EXPECT_EQ(Find(3)->zoomX, 100.0) << "zoom is taken only as a pair";
}

TEST_F(PictureShowTest, APatternBeyondTheCellsIsReportedAndKeepsTheTransitionTime) {
    WriteSolid("Cells.png", 20, 30);
    PictureShowValues cells = Image(2, 3);
    cells.durationFrames = 4;
    // Image(2, 3) cuts Cells.png into 6 cells, so the highest pattern is 6.
    ShowImage(1, "Cells.png", cells);
    MovePicture(*Find(1), [] {
        PictureMoveValues move;
        move.pattern = 7;
        move.durationFrames = 9;
        return move;
    }());
    // A move to pattern 7 is reported with ID 1, pattern 7 and max 6. The picture still takes
    // pattern 7, and durationFrames stays the show's 4 instead of the move's 9.
    EXPECT_EQ(TakeReport(),
              Report(FormatText(GetCatalogText(u"ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d "
                                               u"パターン%d(Max%d)"),
                                1, 7, 6),
                     GetCatalogText(u"※ディレイが設定されていた場合は、↓の位置とは異なります"),
                     FormatEventLocation()));
    EXPECT_EQ(Find(1)->pattern, 7) << "the new values stay";
    EXPECT_EQ(Find(1)->durationFrames, 4);

    // Image(2, 2) gives 4 cells. A show with pattern 5 is reported too, and its 8-frame duration
    // drops to 0, whereas the move above kept the earlier duration.
    ShowImage(2, "Cells.png", Image(2, 2));
    PictureShowValues five = Image(2, 2);
    five.pattern = 5;
    five.durationFrames = 8;
    ShowImage(2, "Cells.png", five);
    EXPECT_NE(TakeReport(), "");
    EXPECT_EQ(Find(2)->durationFrames, 0);
}

TEST_F(PictureShowTest, AnotherFileLeavesAReleaseRequestTheSameFileNone) {
    WriteSolid("A.png", 4, 4);
    WriteSolid("B.png", 4, 4);
    ShowImage(1, "A.png");
    ShowImage(1, "A.png");
    EXPECT_TRUE(ctx().pictureReleaseRequests.requested.empty());
    // Switching picture 1 to B.png requests release of A.png, and the next UpdatePictures drops it
    // from the cache names.
    ShowImage(1, "B.png");
    EXPECT_EQ(ctx().pictureReleaseRequests.requested.count("A.png"), 1u);
    UpdatePictures();
    EXPECT_EQ(ctx().pictureImageCache.names, (std::vector<std::string>{"B.png"}));
}

TEST_F(PictureShowTest, CornerPlacement) {
    WriteSolid("Quad.png", 10, 10);
    PictureCornerShowValues corners;
    corners.cornerX = {0, 100, 0, 100};
    corners.cornerY = {0, 0, 50, 50};
    corners.durationFrames = 20;
    // Corners (0,0), (100,0), (0,50) and (100,50) make a 100 × 50 quad with a 20-frame fade-in;
    // the corners themselves do not transition.
    ShowPictureRangeByCorners(1, 1, "Quad.png", corners);
    const Picture& p = *Find(1);
    EXPECT_TRUE(p.byCorners);
    EXPECT_EQ(p.fromCornerX, p.cornerX) << "the corners do not move";
    EXPECT_EQ(p.fromOpacity, 0);
    // On a quad, property 0 is the mean corner x: 200 / 4 = 50.
    EXPECT_EQ(Property(1, 0), (0 + 100 + 0 + 100) / 4);
    EXPECT_EQ(Property(1, 15), 100) << "corner 1 x";
    EXPECT_EQ(Property(1, 18), 50) << "corner 2 y";

    // Moved without relative, the quad keeps its shape, centred on the point.
    Frames(20);
    PictureMoveValues move;
    move.x = 200;
    move.y = 100;
    MovePicture(*Find(1), move);
    // The quad keeps its 100 × 50 size, centred on (200, 100): x 150..250, y 75..125.
    EXPECT_EQ(Find(1)->cornerX, (std::array<double, 4>{150, 250, 150, 250}));
    EXPECT_EQ(Find(1)->cornerY, (std::array<double, 4>{75, 75, 125, 125}));

    // Another file leaves corner placement, centred on the quad.
    WriteSolid("Other.png", 10, 10);
    // Another file gives up corner placement; the picture starts from the quad's centre, (200,
    // 100).
    ShowImage(1, "Other.png");
    EXPECT_FALSE(Find(1)->byCorners);
    EXPECT_EQ(Find(1)->fromX, 200.0) << "from the centre of the quad";
    EXPECT_EQ(Find(1)->fromY, 100.0);
}

// A show of the same file on a quad half-way through a move starts from the quad shown now.
TEST_F(PictureShowTest, ShowingTheSameFileOnAMovingQuadSettlesItsCorners) {
    WriteSolid("Quad.png", 10, 10);
    PictureCornerShowValues corners;
    corners.cornerX = {0, 100, 0, 100};
    corners.cornerY = {0, 0, 50, 50};
    ShowPictureRangeByCorners(1, 1, "Quad.png", corners);
    PictureCornerMoveValues move;
    move.cornerX = {100, 200, 100, 200};
    move.cornerY = {100, 100, 150, 150};
    move.durationFrames = 20;
    MovePictureByCorners(*Find(1), move);
    Frames(9); // with the show's own frame step, half of the move has run
    PictureShowValues values = Image();
    values.durationFrames = 10;
    ShowImage(1, "Quad.png", values);
    EXPECT_TRUE(Find(1)->byCorners);
    // Halfway through: x corners from 0/100 toward 100/200 are at 50/150, and y corners from 0/50
    // toward 100/150 are at 50/100.
    EXPECT_EQ(Find(1)->fromCornerX, (std::array<double, 4>{50, 150, 50, 150}));
    EXPECT_EQ(Find(1)->fromCornerY, (std::array<double, 4>{50, 50, 100, 100}));
}

// Relative corners shown on a picture that starts following the map keep the camera's shift,
// as a relative show by position does.
TEST_F(PictureShowTest, RelativeCornersTakeTheMapShift) {
    WriteSolid("Quad.png", 10, 10);
    PictureCornerShowValues corners;
    corners.cornerX = {0, 100, 0, 100};
    corners.cornerY = {0, 0, 50, 50};
    ShowPictureRangeByCorners(1, 1, "Quad.png", corners);
    ctx().gameMap.CameraX = 400; // 100 pixels
    ctx().gameMap.CameraY = 80;  // 20 pixels
    PictureCornerShowValues offset;
    offset.cornerX = {5, 5, 5, 5};
    offset.cornerY = {1, 1, 1, 1};
    offset.options = PictureFollowsMapOption;
    offset.relative = 1;
    // With the follow option, each corner gets its offset plus the camera's (100, 20): x 0 + 5 +
    // 100 = 105, y 0 + 1 + 20 = 21.
    ShowPictureRangeByCorners(1, 1, "Quad.png", offset);
    EXPECT_TRUE(Find(1)->followsMap);
    EXPECT_EQ(Find(1)->cornerX, (std::array<double, 4>{105, 205, 105, 205}));
    EXPECT_EQ(Find(1)->cornerY, (std::array<double, 4>{21, 21, 71, 71}));

    offset.options = 0;
    // Without the option the picture leaves the map: x 105 + 5 − 100 = 10, and y 21 + 1 − 20 = 2.
    ShowPictureRangeByCorners(1, 1, "Quad.png", offset);
    EXPECT_FALSE(Find(1)->followsMap);
    EXPECT_EQ(Find(1)->cornerX, (std::array<double, 4>{10, 110, 10, 110})) << "back on the screen";
    EXPECT_EQ(Find(1)->cornerY, (std::array<double, 4>{2, 2, 52, 52}));
}

TEST_F(PictureShowTest, MovingByCornersStartsFromTheRectangleShownByItsAnchor) {
    WriteSolid("Box.png", 40, 20);
    // Box.png is 40 × 20, shown at (100, 100) and centred in x (80..120) for both anchors. With
    // anchor 1, y runs 90..110. With anchor 5, its top is at y 100, so y runs 100..120.
    for (const auto& [anchor, top, bottom] :
         {std::tuple{1, 90.0, 110.0}, std::tuple{5, 100.0, 120.0}}) {
        ClearPictureList(true);
        PictureShowValues values = Image();
        values.x = 100;
        values.y = 100;
        values.anchor = anchor;
        ShowImage(1, "Box.png", values);
        Frames(1);
        PictureCornerMoveValues move;
        move.cornerX = {0, 10, 0, 10};
        move.cornerY = {0, 0, 10, 10};
        move.durationFrames = 10;
        MovePictureByCorners(*Find(1), move);
        // The move starts from the rectangle as shown, turned into four corners, and makes the
        // picture corner-placed.
        EXPECT_EQ(Find(1)->fromCornerX, (std::array<double, 4>{80, 120, 80, 120})) << anchor;
        EXPECT_EQ(Find(1)->fromCornerY, (std::array<double, 4>{top, top, bottom, bottom}))
            << anchor;
        EXPECT_TRUE(Find(1)->byCorners);
    }
}

} // namespace

namespace {

// Shows, moves and erasures in mixed order: the list stays sorted by number, each picture keeps
// what was shown and moved on it, and the ended ones leave in one frame wherever they stand.
TEST_F(PictureShowTest, MixedShowsMovesAndErasuresKeepEveryPictureInItsPlace) {
    // Maps each number still expected on the list to its x; std::map keeps the keys ascending, as
    // the list must be.
    std::map<int32_t, int32_t> expectedX;
    const auto show = [&](int32_t first, int32_t last) {
        // Every picture in the range gets x = first × 3, pictures that already exist included.
        ShowPictureRange(first, last, "<SQUARE>", Square(first * 3), true);
        for (int32_t n = first; n <= last; ++n) {
            expectedX[n] = first * 3;
        }
    };
    for (int32_t n = 40; n >= 30; n -= 2) {
        show(n, n); // descending: each goes before the ones shown so far
    }
    show(100, 103); // above every number
    // 30, 32 and 34 already exist and take x 87 from this range; 29, 31, 33 and 35 are inserted
    // between them.
    show(29, 35);   // around existing numbers 30, 32 and 34
    show(-5, -5);   // below every number
    show(36, 36);   // already there
    show(60, 60);   // into the gap
    for (const int32_t n : {-5, 31, 60, 103}) {
        // FindPictureIndex must land on the number before its index is used for the move.
        const auto index = static_cast<size_t>(FindPictureIndex(n));
        ASSERT_EQ(Pictures().at(index).number, n);
        // A 0-frame move takes effect at once: x becomes n + 1000.
        MovePicture(Pictures()[index], MoveTo(n + 1000, 0, 0));
        expectedX[n] = n + 1000;
    }
    for (const int32_t n : {-5, 30, 31, 35, 38, 101, 103}) {
        // 0-frame erases: all these pictures leave together in the single UpdatePictures below.
        ErasePicture(*Find(n), 0, 0, 0x1000000);
        expectedX.erase(n);
    }
    UpdatePictures();
    std::vector<int32_t> numbers;
    for (const auto& [number, x] : expectedX) {
        numbers.push_back(number);
    }
    // The list's numbers must equal the map's keys in ascending order.
    ASSERT_EQ(Numbers(), numbers);
    for (const auto& [number, x] : expectedX) {
        EXPECT_EQ(Find(number)->x, x) << number;
        EXPECT_EQ(Pictures().at(static_cast<size_t>(FindPictureIndex(number))).number, number);
    }
    // 37 was never shown and 38 was erased, so the insertion point for 37 comes directly after 36.
    EXPECT_EQ(FindPictureIndex(37), FindPictureIndex(36) + 1) << "absent: the insertion point";
}

} // namespace
