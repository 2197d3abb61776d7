/*
 * Tests how a picture command reads its file name. Bracketed shape keywords set a shape kind,
 * variant and filled flag and load no image. A cut-out prefix keeps a rectangle of the image,
 * fitted into it. The screenshot keyword captures the back screen. Bracketed names that are no
 * shape are reported and leave the picture erased. ReadPictureNameNumber reads a leading number
 * and saturates at the int32 ends.
 */
#include "picture/picture_file_name.h"
#include "picture/picture_list_fixture.h"
#include "shell/error_reporter.h"

namespace {

class PictureFileNameTest : public PictureListTest {
protected:
    // The report that a bracketed name which is no shape produces: the catalog message followed by
    // "FileName", the list of accepted shapes as the detail, and the event location, joined by
    // Report.
    static std::string ShapeFailure() {
        return Report(
            std::string(GetCatalogText(u"[ピクチャ表示]対応する図形モードがありません　＞　")) +
                "FileName",
            GetCatalogText(u"選択例一覧=>[<SQUARE><LINE><TRI-?\?>(?\?=UP/DOWN/LEFT/"
                           u"RIGHT) <CIRCLE><GRADX-999-000><GRADY-911-119>]"),
            FormatEventLocation());
    }
};

TEST_F(PictureFileNameTest, ShapeKeywords) {
    struct Case {
        const char* name;
        int32_t kind;
        int32_t variant;
        int32_t filled;
    };
    const Case cases[] = {
        {"<SQUARE>", 0, -1, 1},
        {"<SQUARE>FRAME", 0, -1, 0},
        {"<LINE>FRAME", 1, -1, 1},
        {"<CIRCLE>", 2, -1, 1},
        {"<CIRCLE> FRAME", 2, -1, 0},
        {"<TRI-DOWN>", 3, 1, 1},
        {"<TRI-LEFT>", 3, 2, 1},
        {"<TRI-RIGHT>", 3, 3, 1},
        {"<TRI-UP>FRAME", 3, 4, 0},
        {"<GRADX-999-000>", 4, 999000, 1},
        {"<GRADY-911-119>", 5, 911119, 1},
    };
    for (const Case& c : cases) {
        ClearPictureList(true);
        // The last argument is true, as in ShowSquare, and unlike ShowImage, which passes false.
        ShowPictureRange(1, 1, c.name, Square(), true);
        const Picture& p = *Find(1);
        EXPECT_FALSE(p.erased) << c.name;
        EXPECT_EQ(p.shapeKind, c.kind) << c.name;
        EXPECT_EQ(p.shapeVariant, c.variant) << c.name;
        EXPECT_EQ(p.shapeFilled, c.filled) << c.name;
        // The shape keeps the 20 divisions that Square() gives as its size.
        EXPECT_EQ(p.divisionsX, 20) << "the size";
        EXPECT_EQ(p.image, 0) << "a shape loads nothing";
        EXPECT_EQ(TakeReport(), "") << c.name;
    }
}

TEST_F(PictureFileNameTest, AnUnknownTriangleDirectionIsReportedAndKeepsTheVariant) {
    ShowPictureRange(1, 1, "<TRI-left>", Square(), true);
    // A lowercase direction is reported with the whole keyword as the detail, yet the picture
    // still shows as a triangle, with variant -1.
    EXPECT_EQ(TakeReport(),
              Report(GetCatalogText(u"[ピクチャ表示] <TRI-?\?\?>で入力可能な?\?\?は DOWN,LEFT,"
                                    u"RIGHT,UP のみです"),
                     "<TRI-left>", FormatEventLocation()));
    EXPECT_FALSE(Find(1)->erased) << "the triangle is still shown";
    EXPECT_EQ(Find(1)->shapeKind, 3);
    EXPECT_EQ(Find(1)->shapeVariant, -1);
}

TEST_F(PictureFileNameTest, NamesThatAreNoShapeFail) {
    // Each name starts with '<' but is no shape: a gradient group of two digits, the screenshot
    // keyword, a lowercase keyword, and a cut-out before a file name.
    for (const char* name :
         {"<GRADX-999-00>", "<SCREENSHOT>", "<square>", "<CUT/X0-4/Y0-4>a.png"}) {
        ClearPictureList(true);
        ShowPictureRange(1, 1, name, Square(), true);
        EXPECT_EQ(TakeReport(), ShapeFailure()) << name;
        EXPECT_TRUE(Find(1)->erased) << name;
    }
}

TEST_F(PictureFileNameTest, ACutOutIsFittedIntoTheCell) {
    WriteSolid("Tile.png", 16, 16);
    struct Case {
        const char* name;
        std::array<int32_t, 4> cut; // x, width, y, height
        std::array<int32_t, 2> size;
    };
    // Cut-outs are read as X start-end and Y start-end, then fitted into the 16 × 16 image. X10-20
    // keeps width 16 - 10 = 6. In the third case, x 30 moves to 15, the last column, with width 1,
    // and the y values come out as 0 with height 3. The picture's size is always the kept width
    // and height.
    const Case cases[] = {
        {"<CUT/X10-20/Y0-5>Tile.png", {10, 6, 0, 5}, {6, 5}},
        {"<CUT/X0-8/Y4-12>Tile.png", {0, 8, 4, 8}, {8, 8}},
        // A sign right after "/Y" ends the third number at once.
        {"<CUT/X 30-40/Y-3-99>Tile.png", {15, 1, 0, 3}, {1, 3}},
    };
    for (const Case& c : cases) {
        ClearPictureList(true);
        ShowImage(1, c.name);
        const Picture& p = *Find(1);
        ASSERT_FALSE(p.erased) << c.name;
        // The prefix is removed, so only the image's own name stays.
        EXPECT_EQ(p.fileName, "Tile.png");
        EXPECT_EQ(p.hasCutOut, 1);
        EXPECT_EQ((std::array<int32_t, 4>{p.cutX, p.cutWidth, p.cutY, p.cutHeight}), c.cut)
            << c.name;
        EXPECT_EQ((std::array<int32_t, 2>{p.width, p.height}), c.size) << c.name;
    }
}

TEST_F(PictureFileNameTest, ShortOrBrokenCutOutsNeverReadOutsideTheName) {
    // The name is too short to be read as a cut-out, so it counts as a file name that does not
    // exist.
    ShowImage(1, "<CUT/X1-2/Y3>");
    EXPECT_TRUE(Find(1)->erased) << "13 bytes: not parsed, no such file";
    EXPECT_EQ(Find(1)->hasCutOut, 0);
    // Runs of signs, a number past int32, trailing brackets and an unclosed name: each ends
    // without a complete cut-out, so the picture is erased.
    for (const char* name : {"<CUT/X-------->", "<CUT/X99999999999999999>", "<CUT/X1/Y2>>>>>>>>",
                             "<CUT/Xabcdefghijk"}) {
        ClearPictureList(true);
        ShowImage(1, name);
        EXPECT_TRUE(Find(1)->erased) << name;
    }
}

TEST_F(PictureFileNameTest, ACaptureIsTakenForTheScreenshotKeyword) {
    // The back screen is filled with a known colour, so that the captured pixel shows where the
    // image came from.
    renderer->SetDrawTarget(platform::BackScreen);
    renderer->ClearDrawTarget({200, 100, 50});
    ShowImage(1, "<CUT/X0-32/Y0-24><SCREENSHOT>");
    const Picture& p = *Find(1);
    ASSERT_FALSE(p.erased);
    EXPECT_EQ(p.captureKind, 2);
    EXPECT_EQ(p.fileName, "<SCREENSHOT>");
    // The image is the whole 64 × 48 capture, while the cut-out only sets the picture's size of 32
    // × 24.
    EXPECT_EQ(p.imageWidth, kWidth);
    EXPECT_EQ(p.imageHeight, kHeight);
    EXPECT_EQ((std::array<int32_t, 2>{p.width, p.height}), (std::array<int32_t, 2>{32, 24}));
    EXPECT_EQ(PixelOf(p.image, 5, 5), Rgb(200, 100, 50));
}

TEST(PictureNameNumberTest, LeadingDecimalNumber) {
    // Leading spaces are skipped and one sign is read. Reading stops at the first non-digit, with
    // no digits giving 0. Eleven digits saturate at INT32_MAX or INT32_MIN.
    const std::pair<const char*, int32_t> cases[] = {{"12", 12},
                                                     {"  -7x", -7},
                                                     {"+3", 3},
                                                     {"", 0},
                                                     {"x5", 0},
                                                     {"-", 0},
                                                     {"999000", 999000},
                                                     {"99999999999", INT32_MAX},
                                                     {"-99999999999", INT32_MIN}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ReadPictureNameNumber(text), value) << text;
    }
}

} // namespace
