/*
 * Tests the graphic cache. LoadGraphic reads an image from the data folder once for each exact
 * name. Per entry it keeps a handle list (the whole image, then one handle per cell) along with
 * the column and row counts. ReLoadGraphic rereads the files, into the old handles when its last
 * argument is 0 and into new handles when it is 1. ClearGraphicCache deletes every handle, while
 * LoadGraphicDivided cuts a sheet into the caller's own list and leaves the cache alone. Failures
 * are checked by the report each one leaves, which TakeReport returns.
 */
#include "catalog/format_text.h"
#include "game/graphic_cache.h"
#include "picture/picture_fixture.h"
#include "planted_fifo.h"
#include "shell/error_reporter.h"

#include <chrono>

namespace {

// Pixel (x, y) of a sheet holds red x, green y: a cell shows where it was cut from.
Pixel Position(int x, int y) {
    // Blue is a fixed 7; only red and green carry the position.
    return Rgb(x, y, 7);
}

class GraphicCacheTest : public PictureTest {
protected:
    // The cache lives in the shared context and is the same one that LoadGraphic fills.
    static GraphicCache& Cache() { return ctx().graphicCache; }

    // Index 0 of the list is the whole image; the cells follow in row order, so cell n is at index
    // n + 1.
    const std::vector<int32_t>& Handles(const std::string& name) {
        return GraphicHandlesOf(Cache(), GraphicEntryOf(Cache(), name));
    }
    // Both sizes start at -1, so any value the renderer does not write shows up as -1.
    std::pair<int, int> SizeOf(int image) {
        int width = -1;
        int height = -1;
        renderer->GetImageSize(image, width, height);
        return {width, height};
    }
    // The three-part report for a missing file: a catalog title, the catalog message with the name
    // filled in, and a catalog closing line.
    static std::string MissingReport(const std::string& name) {
        return Report(GetCatalogText(u"■LoadGraphic error:以下のファイルが見つかりません"),
                      FormatText(GetCatalogText(u"■エラー:「%s」が見つかりません\n"), name.c_str()),
                      GetCatalogText(u"ファイル読み込みエラー　※このままプレイを続行すると強制終了"
                                     u"の恐れがあります"));
    }
};

TEST(CutIntoCellsTest, RowsOfCellsLeftToRightWithTheEdgeLeftOver) {
    struct Case {
        const char* name;
        int width, height, columns, rows;
        std::vector<CellRect> cells;
    };
    // Each cell is width / columns by height / rows, rounded down: 100 / 3 = 33 and 70 / 2 = 35.
    // The cells therefore cover x from 0 to 98, and pixel column 99 falls in none. Zero columns,
    // zero rows, or more columns than pixels (10 / 20 = 0 wide) give no cells at all.
    const Case cases[] = {
        {"100 × 70 in 3 × 2: cells of 33 × 35, the last column of pixels in none",
         100,
         70,
         3,
         2,
         {{0, 0, 33, 35},
          {33, 0, 33, 35},
          {66, 0, 33, 35},
          {0, 35, 33, 35},
          {33, 35, 33, 35},
          {66, 35, 33, 35}}},
        {"no columns", 64, 64, 0, 4, {}},
        {"no rows", 64, 64, 4, 0, {}},
        {"more columns than pixels", 10, 10, 20, 1, {}},
        {"one cell", 9, 5, 1, 1, {{0, 0, 9, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CutIntoCells(c.width, c.height, c.columns, c.rows), c.cells);
    }
}

TEST_F(GraphicCacheTest, CellSizesBecomeCountsAndTheCellsAreViewsOfTheSheet) {
    WriteImage("Sheet.png", 100, 70, Position);
    // With last argument 1, the 32s are cell sizes in pixels: 100 / 32 = 3 columns and 70 / 32 = 2
    // rows. The list then holds the whole image and six cells, seven handles in all.
    ASSERT_TRUE(LoadGraphic(Cache(), *renderer, 32, 32, 1, "Sheet.png"));
    const int32_t entry = GraphicEntryOf(Cache(), "Sheet.png");
    ASSERT_EQ(entry, 0);
    EXPECT_EQ(Cache().columns[0], 3);
    EXPECT_EQ(Cache().rows[0], 2);
    const std::vector<int32_t>& handles = Handles("Sheet.png");
    ASSERT_EQ(handles.size(), 7u);
    EXPECT_EQ(SizeOf(handles[0]), std::pair(100, 70));
    // Cell 5 (second row, third column) starts at (66, 35) and ends at (98, 69).
    EXPECT_EQ(SizeOf(handles[6]), std::pair(33, 35));
    EXPECT_EQ(PixelOf(handles[6], 0, 0), Position(66, 35));
    EXPECT_EQ(PixelOf(handles[6], 32, 34), Position(98, 69));
    EXPECT_EQ(PixelOf(handles[2], 0, 0), Position(33, 0));
    EXPECT_EQ(PixelOf(handles[4], 0, 0), Position(0, 35));
}

TEST_F(GraphicCacheTest, SplitsThatMakeNoCellsKeepTheWholeImageOnly) {
    WriteImage("Small.png", 20, 20, Position);
    WriteImage("Counts.png", 20, 20, Position);
    // Sizes of 32 on a 20 × 20 image make 20 / 32 = 0 columns. With last argument 0 the numbers
    // are counts, and 0 columns again makes no cells, so each entry keeps only the whole image.
    ASSERT_TRUE(LoadGraphic(Cache(), *renderer, 32, 32, 1, "Small.png"));
    ASSERT_TRUE(LoadGraphic(Cache(), *renderer, 0, 3, 0, "Counts.png"));
    EXPECT_EQ(Handles("Small.png").size(), 1u);
    EXPECT_EQ(Handles("Counts.png").size(), 1u);
    // Both entries record the zero column count.
    EXPECT_EQ(Cache().columns, (std::vector<int32_t>{0, 0}));
}

TEST_F(GraphicCacheTest, ANameIsReadOnceAndKeepsItsFirstSplit) {
    WriteImage("a.png", 16, 16, Position);
    // Counts of 1 × 1 give the whole image plus one cell.
    ASSERT_TRUE(LoadGraphic(Cache(), *renderer, 1, 1, 0, "a.png"));
    const std::vector<int32_t> first = Handles("a.png");
    // A second load of the same name succeeds but makes no new entry, and the 1 × 1 split stays.
    ASSERT_TRUE(LoadGraphic(Cache(), *renderer, 4, 4, 0, "a.png"));
    EXPECT_EQ(Handles("a.png"), first);
    EXPECT_EQ(Cache().handleLists.size(), 1u);
    EXPECT_EQ(first.size(), 2u);

    // A name that differs in case only is an entry of its own.
    ASSERT_TRUE(LoadGraphic(Cache(), *renderer, 2, 2, 0, "A.png"));
    EXPECT_EQ(GraphicEntryOf(Cache(), "A.png"), 1);
    // Counts of 2 × 2 give four cells plus the whole image.
    EXPECT_EQ(Handles("A.png").size(), 5u);
}

TEST_F(GraphicCacheTest, FailuresReportWithTheirMessagesAndAddNothing) {
    // An empty name fails without any report.
    EXPECT_FALSE(LoadGraphic(Cache(), *renderer, 1, 1, 0, ""));
    EXPECT_EQ(TakeReport(), "");

    EXPECT_FALSE(LoadGraphic(Cache(), *renderer, 1, 1, 0, "pics/none.png"));
    EXPECT_EQ(TakeReport(), MissingReport("pics/none.png"));

    // A drive path is opened as it stands, not below the data folder.
    WriteImage("D:/pics/a.png", 4, 4, Position);
    EXPECT_FALSE(LoadGraphic(Cache(), *renderer, 1, 1, 0, "D:\\pics\\a.png"));
    EXPECT_EQ(TakeReport(), MissingReport("D:\\pics\\a.png"));

    // The bytes start with the Ogg signature. The movie report puts the file name second and
    // leaves the third part empty.
    WriteBytes("clip.Ogv", {'O', 'g', 'g', 'S', 0, 2});
    EXPECT_FALSE(LoadGraphic(Cache(), *renderer, 1, 1, 0, "clip.Ogv"));
    EXPECT_EQ(
        TakeReport(),
        Report(GetCatalogText(u"■LoadGraphic error:動画ファイルは読み込めません"), "clip.Ogv", ""));

    // A named pipe in place of an image reads as no file, at once.
    {
        // The FIFO exists only inside this block. Opening a FIFO for reading waits for a writer,
        // so the load has to turn it away before it reads; the 400 ms bound checks that it did so
        // at once.
        const PlantedFifo fifo(folder.Path() / "Data" / "pipe.png");
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(LoadGraphic(Cache(), *renderer, 1, 1, 0, "pipe.png"));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(400));
        EXPECT_FALSE(fifo.ReaderWasStuck());
        EXPECT_EQ(TakeReport(), MissingReport("pipe.png"));
    }

    // A PNG cut to half its length: the file is there, but it does not decode.
    std::vector<uint8_t> damaged = writer::WritePng(writer::SolidImage(8, 8, 1, 2, 3), false);
    damaged.resize(damaged.size() / 2);
    WriteBytes("bad.png", damaged);
    EXPECT_FALSE(LoadGraphic(Cache(), *renderer, 1, 1, 0, "bad.png"));
    // Any other file that gives no image is the access error, its name on the third line.
    EXPECT_EQ(TakeReport(),
              Report(GetCatalogText(u"【アクセスエラー】ファイルにアクセスできませんでした。 "),
                     GetCatalogText(u"WindowsVistaの場合「管理者として実行」でゲームを起動すること"
                                    u"で問題が解消されます。"),
                     "bad.png"));
    // None of the failed loads left an entry or a handle list behind.
    EXPECT_TRUE(Cache().nameIndex.empty());
    EXPECT_TRUE(Cache().handleLists.empty());
}

TEST_F(GraphicCacheTest, ReloadInPlaceKeepsHandlesAndShowsTheNewPixels) {
    WriteImage("b.png", 8, 8, Position);
    // Counts of 2 × 1 on an 8 × 8 sheet make two cells of 4 × 8.
    ASSERT_TRUE(LoadGraphic(Cache(), *renderer, 2, 1, 0, "b.png"));
    const std::vector<int32_t> before = Handles("b.png");
    // The file is rewritten with other pixels before the in-place reload.
    WriteImage("b.png", 8, 8, [](int x, int y) { return Rgb(200 - x, 100 + y, 50); });
    ASSERT_TRUE(ReLoadGraphic(Cache(), *renderer, 0));
    EXPECT_EQ(Handles("b.png"), before);
    // Cell 1 is the right half: its first pixel was (4, 0).
    EXPECT_EQ(PixelOf(before[2], 0, 0), Rgb(196, 100, 50));
}

TEST_F(GraphicCacheTest, ReloadWithNewHandlesKeepsEntriesAndTheirOrder) {
    WriteImage("b.png", 8, 8, Position);
    WriteImage("c.png", 6, 6, Position);
    // c.png is loaded first, so it is entry 0, and the reload must keep that order.
    ASSERT_TRUE(LoadGraphic(Cache(), *renderer, 2, 2, 0, "c.png"));
    ASSERT_TRUE(LoadGraphic(Cache(), *renderer, 2, 1, 0, "b.png"));
    const std::vector<int32_t> before = Handles("c.png");
    // Mode 1 makes new handles; the old ones are deleted, and the renderer no longer knows them.
    ASSERT_TRUE(ReLoadGraphic(Cache(), *renderer, 1));
    EXPECT_EQ(GraphicEntryOf(Cache(), "c.png"), 0);
    EXPECT_EQ(GraphicEntryOf(Cache(), "b.png"), 1);
    const std::vector<int32_t>& after = Handles("c.png");
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_NE(after[i], before[i]);
        int width = 0;
        int height = 0;
        EXPECT_FALSE(renderer->GetImageSize(before[i], width, height)) << "old handle " << i;
    }
    // Cell 3 (bottom right) of the new list shows the sheet from (3, 3).
    EXPECT_EQ(PixelOf(after[4], 0, 0), Position(3, 3));
}

TEST_F(GraphicCacheTest, AReloadStopsAtAMissingFileInNameOrder) {
    WriteImage("a.png", 4, 4, Position);
    WriteImage("m.png", 4, 4, Position);
    WriteImage("z.png", 4, 4, Position);
    // The files are loaded in reverse name order, so entry order and name order differ. Only a
    // reload that goes by name reaches a.png first.
    for (const char* name : {"z.png", "m.png", "a.png"}) {
        ASSERT_TRUE(LoadGraphic(Cache(), *renderer, 1, 1, 0, name));
    }
    const std::vector<int32_t> a = Handles("a.png");
    const std::vector<int32_t> z = Handles("z.png");
    // With m.png removed, the second file in name order is missing.
    std::filesystem::remove(folder.Path() / "Data" / "m.png");
    EXPECT_FALSE(ReLoadGraphic(Cache(), *renderer, 1));
    // The report leaves out the game folder.
    const std::string path = "Data/m.png";
    EXPECT_EQ(
        TakeReport(),
        Report(FormatText(GetCatalogText(u"■ReLoadGraphic error:ファイル %s が見つかりません\n%s"),
                          path.c_str(), "m.png"),
               GetCatalogText(u"ファイル読み込みエラー"), ""));
    // a.png comes first in name order and was reloaded; m.png and z.png stay as they were.
    EXPECT_NE(Handles("a.png"), a);
    EXPECT_EQ(Handles("z.png"), z);
    // m.png keeps its two handles, the whole image and one cell.
    EXPECT_EQ(Handles("m.png").size(), 2u);
}

TEST_F(GraphicCacheTest, ClearingDeletesEveryHandle) {
    WriteImage("a.png", 4, 4, Position);
    ASSERT_TRUE(LoadGraphic(Cache(), *renderer, 2, 2, 0, "a.png"));
    const std::vector<int32_t> handles = Handles("a.png");
    // After clearing, the name index and all three lists are empty, and the renderer no longer
    // knows any of the old handles.
    EXPECT_TRUE(ClearGraphicCache(Cache(), renderer));
    EXPECT_TRUE(Cache().nameIndex.empty());
    EXPECT_TRUE(Cache().handleLists.empty() && Cache().columns.empty() && Cache().rows.empty());
    for (const int32_t handle : handles) {
        int width = 0;
        int height = 0;
        EXPECT_FALSE(renderer->GetImageSize(handle, width, height));
    }
}

TEST_F(GraphicCacheTest, TheDividedLoaderFillsTheCallersList) {
    WriteImage("Icons.png", 12, 8, Position);
    // The list starts with a -5 marker, so a call that leaves it alone can be told apart from one
    // that rewrites it.
    std::vector<int32_t> cells{-5};
    // A 1 × 1 split returns the image handle and leaves the caller's list as it was.
    const int32_t single = LoadGraphicDivided(*renderer, 1, 1, &cells, false, "Icons.png");
    EXPECT_GT(single, 0);
    EXPECT_EQ(cells, std::vector<int32_t>{-5});

    // Counts of 3 × 2 on a 12 × 8 sheet give 4 × 4 cells. The list becomes the whole image plus
    // six cells, and cell 4 (second row, second column) starts at (4, 4).
    const int32_t whole = LoadGraphicDivided(*renderer, 3, 2, &cells, false, "Icons.png");
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[0], whole);
    EXPECT_EQ(PixelOf(cells[5], 0, 0), Position(4, 4));
    // The divided loads added no entry to the cache.
    EXPECT_TRUE(Cache().nameIndex.empty());
}

TEST_F(GraphicCacheTest, TheDividedLoaderReportsUnlessQuiet) {
    std::vector<int32_t> cells{-5};
    // Quiet mode: a missing file returns -1 and reports nothing.
    EXPECT_EQ(LoadGraphicDivided(*renderer, 2, 3, &cells, true, "none.png"), -1);
    EXPECT_EQ(TakeReport(), "");
    EXPECT_EQ(LoadGraphicDivided(*renderer, 2, 3, &cells, false, "none.png"), -1);
    // The report names the path below the game folder together with the split that was asked for.
    const std::string path = "Data/none.png";
    EXPECT_EQ(TakeReport(),
              Report(FormatText(GetCatalogText(u"■ファイル %s (分割 %d,%d)が見つかりません\n"),
                                path.c_str(), 2, 3),
                     GetCatalogText(u"ファイル読み込みエラー"), ""));

    // An undecodable file is reported even when quiet, with the event location.
    WriteBytes("bad.png", {0x89, 'P', 'N', 'G'});
    EXPECT_EQ(LoadGraphicDivided(*renderer, 2, 3, &cells, true, "bad.png"), -1);
    EXPECT_EQ(
        TakeReport(),
        Report(FormatText(GetCatalogText(u"【ERROR】 ファイル[ %s ]が正常に読み込めませんでした。"),
                          "bad.png"),
               "", FormatEventLocation()));
    // None of the failures changed the caller's list.
    EXPECT_EQ(cells, std::vector<int32_t>{-5});
}

} // namespace
