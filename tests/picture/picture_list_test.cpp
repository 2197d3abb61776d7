/*
 * Tests the picture list, which stays sorted by number. Lookups go through a copy of the numbers
 * and a sample index that RebuildPictureIndex refreshes, and they skip the hole an update pass
 * leaves. The number picks one of four layers. An update removes erased pictures in one pass and
 * counts the rest down once. Pictures of the same file share image cache entries, which are
 * deleted with the last such picture. The last test covers the movie volume curve.
 */
#include "catalog/format_text.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list_fixture.h"
#include "picture/screen_effects.h"

namespace {

// A default picture with only its number set.
Picture Numbered(int32_t number) {
    Picture picture;
    picture.number = number;
    return picture;
}

// Records are appended in the order given, so callers pass ascending numbers. The rebuild makes
// the numbers copy and the samples match them.
PictureList ListOf(std::initializer_list<int32_t> numbers) {
    PictureList list;
    for (int32_t number : numbers) {
        list.pictures.push_back(Numbered(number));
    }
    RebuildPictureIndex(list);
    return list;
}

TEST(PictureLayerTest, TheNumberChoosesTheLayer) {
    // Boundaries: -100000 and below lie below the tiles, -99999 to -1 below the characters, 0 to
    // 99999 on the screen, and 100000 and above on top. The int32 ends fall into the outer layers.
    const std::pair<int32_t, int32_t> cases[] = {
        {-100000, PictureLayerBelowTiles},   {-99999, PictureLayerBelowCharacters},
        {-1, PictureLayerBelowCharacters},   {0, PictureLayerScreen},
        {99999, PictureLayerScreen},         {100000, PictureLayerTop},
        {INT32_MIN, PictureLayerBelowTiles}, {INT32_MAX, PictureLayerTop}};
    for (const auto& [number, layer] : cases) {
        EXPECT_EQ(PictureLayerOf(number), layer) << number;
    }
}

TEST(FindPictureIndexTest, LowerBoundThroughTheSampleIndex) {
    // The result is a lower bound: the first position whose number is not below the query, or the
    // list size when every number is below it.
    EXPECT_EQ(FindPictureIndex(PictureList(), 5), 0) << "an empty list";
    const PictureList small = ListOf({-3, 2, 9});
    EXPECT_EQ(FindPictureIndex(small, 2), 1);
    EXPECT_EQ(FindPictureIndex(small, 3), 2) << "between two: the larger's place";
    EXPECT_EQ(FindPictureIndex(small, 10), 3) << "above all: the list size";
    EXPECT_EQ(FindPictureIndex(small, INT32_MIN), 0);

    // A list long enough for the samples to skip: every even number from 0 to 1998.
    PictureList large;
    // There are 1000 records. Sample i holds the number at position 1000 × (i + 1) / 32. Sample 0
    // is at position 31, holding 62. Sample 30 is at position 968 (968.75 rounded down), holding
    // 1936. The queries 61 to 63 and 1937 fall on either side of these.
    for (int32_t n = 0; n < 2000; n += 2) {
        large.pictures.push_back(Numbered(n));
    }
    RebuildPictureIndex(large);
    EXPECT_EQ(large.sampleCount, 1000);
    EXPECT_EQ(large.sampleNumbers[0], 2 * (1000 * 1 / 32));
    EXPECT_EQ(large.sampleNumbers[30], 2 * (1000 * 31 / 32));
    for (int32_t n : {-1, 0, 1, 61, 62, 63, 1000, 1937, 1998, 1999, 5000}) {
        const auto expected =
            std::lower_bound(large.pictures.begin(), large.pictures.end(), n,
                             [](const Picture& p, int32_t v) { return p.number < v; }) -
            large.pictures.begin();
        EXPECT_EQ(FindPictureIndex(large, n), expected) << n;
    }
}

TEST(FindPictureIndexTest, LowerBoundInRunsGapsAndAtTheEndsOfTheNumbers) {
    // Runs of consecutive numbers, gaps, and the ends of the number range.
    const std::vector<int32_t> lists[] = {
        {7},
        {1, 2, 3, 4, 5, 6, 7, 8},
        {1, 2, 3, 10, 11, 12, 50, 51},
        {-100000, -99999, -5, 0, 1, 2, 99999, 100000},
        {INT32_MIN, INT32_MIN + 1, 0, INT32_MAX - 1, INT32_MAX},
    };
    for (const std::vector<int32_t>& numbers : lists) {
        PictureList list;
        for (int32_t number : numbers) {
            list.pictures.push_back(Numbered(number));
        }
        RebuildPictureIndex(list);
        // The queries are both int32 ends and every number within 2 of each record. The loop
        // counts in 64 bits, so INT32_MAX + 2 does not overflow, and values outside int32 are
        // dropped.
        std::vector<int32_t> queries{INT32_MIN, INT32_MAX};
        for (int32_t number : numbers) {
            for (int64_t near = int64_t{number} - 2; near <= int64_t{number} + 2; ++near) {
                if (near >= INT32_MIN && near <= INT32_MAX) {
                    queries.push_back(static_cast<int32_t>(near));
                }
            }
        }
        for (int32_t query : queries) {
            const auto expected =
                std::lower_bound(numbers.begin(), numbers.end(), query) - numbers.begin();
            EXPECT_EQ(FindPictureIndex(list, query), expected)
                << query << " in a list from " << numbers.front();
        }
    }
}

TEST(FindPictureIndexTest, RecordsChangedWithoutARebuildAreStillFound) {
    // The numbers beside the records are ignored while they do not match the list's length.
    PictureList list = ListOf({1, 5});
    // The numbers copy still has 2 entries for 3 records, so the lookup must go by the records
    // themselves.
    list.pictures.insert(list.pictures.begin() + 1, Numbered(3));
    EXPECT_EQ(FindPictureIndex(list, 3), 1);
    EXPECT_EQ(FindPictureIndex(list, 4), 2);
    RebuildPictureIndex(list);
    EXPECT_EQ(list.numbers, (std::vector<int32_t>{1, 3, 5}));
}

TEST(FindPictureIndexTest, LookupsStepOverTheHoleOfTheUpdatePass) {
    // Positions 1 and 2 hold pictures already moved down or removed: only 1, 4, 5, 6 count.
    PictureList list = ListOf({1, 2, 3, 4, 5, 6});
    list.holeBegin = 1;
    list.holeEnd = 3;
    // With positions 1 and 2 skipped, the live numbers are 1 at position 0 and 4, 5, 6 at
    // positions 3 to 5. Query 2 therefore lands on 4's position, 3, and query 7 past the end, 6.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 0}, {2, 3}, {3, 3},
                                                 {4, 3}, {5, 4}, {6, 5}, {7, 6}};
    for (const auto& [number, index] : cases) {
        EXPECT_EQ(FindPictureIndex(list, number), index) << number;
    }
}

class PictureListUpdateTest : public PictureListTest {};

TEST_F(PictureListUpdateTest, AnEmptyListFindsNothing) {
    UpdatePictures();
    EXPECT_TRUE(Pictures().empty());
    EXPECT_EQ(FindPictureIndex(7), 0);
    EXPECT_EQ(GetPictureName(7), "<<NotFound>>");
}

TEST_F(PictureListUpdateTest, ErasedRunsLeaveTogetherAndTheLiveOnesAreUpdatedOnce) {
    for (int32_t n : {1, 2, 3, 4, 5}) {
        ShowSquare(n, Square(0, 0, 10));
    }
    for (int32_t n : {1, 2, 3}) {
        // The erase has no frames, so the picture ends on the next update.
        ErasePicture(*Find(n), 0, 0, 0x1000000);
    }
    UpdatePictures();
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{4, 5}));
    // The squares were shown with 10 frames. One update leaves 9, which proves that removing the
    // erased run did not visit the survivors twice.
    EXPECT_EQ(Find(4)->remainingFrames, 9) << "counted down exactly once";
    EXPECT_EQ(Find(5)->remainingFrames, 9);
    EXPECT_EQ(FindPictureIndex(5), 1) << "the index was rebuilt";
}

TEST_F(PictureListUpdateTest, ShowsAndRemovalsKeepTheNumbersInStepWithTheRecords) {
    // Checks that the numbers copy equals the records, that there is one sample per record, and
    // that each lookup from 0 to 22 matches a lower bound on the copy.
    const auto inStep = [] {
        const PictureList& list = ctx().pictureList;
        EXPECT_EQ(list.numbers, Numbers());
        EXPECT_EQ(list.sampleCount, static_cast<int32_t>(list.pictures.size()));
        for (int32_t n = 0; n <= 22; ++n) {
            const auto expected = std::lower_bound(list.numbers.begin(), list.numbers.end(), n) -
                                  list.numbers.begin();
            EXPECT_EQ(FindPictureIndex(n), expected) << n;
        }
    };
    ShowSquare(10);
    ShowSquare(20); // above every number: appended
    ShowSquare(5);  // before every number
    inStep();
    // New numbers around and between the existing ones; the existing pictures keep what a show
    // leaves alone, and the new ones start as new pictures, not as what moved away from their
    // place.
    Find(10)->maskMode = 1;
    Find(20)->maskMode = 1;
    ShowPictureRange(8, 12, "<SQUARE>", Square(), true);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 8, 9, 10, 11, 12, 20}));
    inStep();
    for (int32_t n : {5, 8, 9, 10, 11, 12, 20}) {
        EXPECT_EQ(Find(n)->maskMode, n == 10 || n == 20 ? 1 : 0) << n;
    }

    for (int32_t n : {5, 9, 11, 20}) {
        ErasePicture(*Find(n), 0, 0, 0x1000000);
    }
    UpdatePictures();
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{8, 10, 12}));
    inStep();
}

TEST_F(PictureListUpdateTest, AnErasedPictureWithAQueuedShowStaysUntilTheQueueRan) {
    ShowSquare(1);
    PictureShowValues delayed = Square(30, 0);
    // The queued show waits 2 updates and runs on the third.
    delayed.delayFrames = 2;
    ShowSquare(1, delayed);
    ErasePicture(*Find(1), 0, 0, 0x1000000);
    UpdatePictures(); // the delay counts 2 -> 1
    ASSERT_NE(Find(1), nullptr);
    EXPECT_TRUE(Find(1)->erased);
    UpdatePictures(); // 1 -> 0
    UpdatePictures(); // runs: the show revives it
    ASSERT_NE(Find(1), nullptr);
    EXPECT_FALSE(Find(1)->erased);
    EXPECT_EQ(Find(1)->x, 30.0);
}

TEST_F(PictureListUpdateTest, TheNameIsTheFileNameOrNotFound) {
    ShowSquare(4);
    EXPECT_EQ(GetPictureName(4), "<SQUARE>");
    EXPECT_EQ(GetPictureName(5), "<<NotFound>>");
}

TEST_F(PictureListUpdateTest, PicturesOfOneFileShareAnEntryReleasedWithTheLast) {
    WriteSolid("Face.png", 8, 8);
    // Pictures 1 and 2 both ask for 2 × 2 cells of the 8 × 8 file, giving one entry with 4 cells
    // of width 8 / 2 = 4. Picture 3 asks for the whole image and gets a second entry.
    ShowImage(1, "Face.png", Image(2, 2));
    ShowImage(2, "Face.png", Image(2, 2));
    ShowImage(3, "Face.png");
    const PictureImageCache& cache = ctx().pictureImageCache;
    ASSERT_EQ(cache.names.size(), 2u) << "2 × 2 shared, undivided apart";
    EXPECT_EQ(Find(1)->image, Find(2)->image);
    EXPECT_EQ(Find(1)->cells, Find(2)->cells);
    EXPECT_EQ(Find(1)->cells.size(), 4u);
    EXPECT_EQ(Find(1)->width, 4);
    EXPECT_NE(Find(3)->image, Find(1)->image);
    const int32_t shared = Find(1)->image;

    ErasePicture(*Find(3), 0, 0, 0x1000000);
    ErasePicture(*Find(1), 0, 0, 0x1000000);
    UpdatePictures(); // the erased ones end and ask for their file to go
    UpdatePictures(); // picture 2 still shows it: both entries stay
    // Entries are kept by file name: while picture 2 remains, even the undivided entry of erased
    // picture 3 stays.
    EXPECT_EQ(cache.names.size(), 2u);

    ErasePicture(*Find(2), 0, 0, 0x1000000);
    UpdatePictures();
    UpdatePictures();
    EXPECT_TRUE(cache.names.empty());
    int width = 0;
    int height = 0;
    EXPECT_FALSE(renderer->GetImageSize(shared, width, height)) << "the image was deleted";
}

TEST_F(PictureListUpdateTest, TooManyDivisionsLoadTheImageWholeAndTheEntryKeepsTheRequest) {
    WriteSolid("Small.png", 8, 8);
    // Ten cells across an 8-pixel image are too many. The report starts with the message holding
    // the requested divisions and the size, and the image is loaded as a single 8-pixel cell.
    ShowImage(1, "Small.png", Image(10, 10));
    EXPECT_EQ(TakeReport().find(FormatText(
                  GetCatalogText(
                      u"分割数が画像サイズより大きすぎます！ 横%d分割 縦%d分割  サイズX=%d Y=%d"),
                  10, 10, 8, 8)),
              0u);
    EXPECT_EQ(Find(1)->cells.size(), 1u);
    EXPECT_EQ(Find(1)->width, 8);
    EXPECT_EQ(Find(1)->divisionsX, 1);
    // The same request hits the cache: no report, one cell, while the picture keeps the 10
    // divisions it asked for.
    ShowImage(2, "Small.png", Image(10, 10));
    EXPECT_EQ(TakeReport(), "") << "a cache hit";
    EXPECT_EQ(Find(2)->cells.size(), 1u);
    EXPECT_EQ(Find(2)->divisionsX, 10);
}

TEST_F(PictureListUpdateTest, AMissingFileIsReportedAndThePictureNotShown) {
    ShowImage(1, "Missing.png");
    const std::string report = TakeReport();
    // The report begins with the load error message and names the file.
    EXPECT_EQ(report.find(GetCatalogText(u"【ピクチャ表示】ファイル読み込みエラー")), 0u);
    EXPECT_NE(report.find("Missing.png"), std::string::npos);
    EXPECT_TRUE(Find(1)->erased);
    EXPECT_TRUE(ctx().pictureImageCache.names.empty());
    // The erased picture leaves the list on the next update.
    UpdatePictures();
    EXPECT_TRUE(Pictures().empty());
}

TEST_F(PictureListUpdateTest, ReleasingOneFileReloadsEveryLetterCase) {
    WriteSolid("Pic.png", 4, 4);
    ShowImage(1, "Pic.png");
    ShowImage(2, "PIC.png");
    // The two letter cases are cached apart, but the release matches both regardless of case and
    // loads each again under a new image.
    ASSERT_EQ(ctx().pictureImageCache.names.size(), 2u) << "other letter case, other entry";
    const int32_t before = Find(1)->image;
    ReleasePictureImage("pic.PNG");
    EXPECT_EQ(ctx().pictureImageCache.names.size(), 2u) << "both loaded again";
    EXPECT_NE(Find(1)->image, before);
    EXPECT_GT(Find(2)->image, 0);
}

TEST_F(PictureListUpdateTest, TheMapCaptureOutlivesThePicturesThatShowedIt) {
    renderer->SetDrawTarget(platform::BackScreen);
    renderer->ClearDrawTarget({40, 80, 120});
    ActiveGameState& state = ctx().activeGameState;
    // The capture kept in MapCapture is the image that the map screenshot keyword shows.
    ASSERT_EQ(CaptureScreen(state, *renderer, 1), 1);
    const int32_t capture = state.screen.MapCapture;
    ShowImage(1, "<MAP_SCREENSHOT>");
    ASSERT_EQ(Find(1)->image, capture);

    ErasePicture(*Find(1), 0, 0, 0x1000000);
    UpdatePictures();
    UpdatePictures();
    EXPECT_TRUE(Pictures().empty());
    // The capture itself outlives the cache entry: a later picture gets the same image, still
    // holding the cleared colour.
    EXPECT_TRUE(ctx().pictureImageCache.names.empty()) << "the entry goes with its last picture";

    // The map capture is taken once per game record: a later picture shows the same capture.
    ShowImage(2, "<MAP_SCREENSHOT>");
    EXPECT_EQ(TakeReport(), "");
    ASSERT_FALSE(Find(2)->erased);
    EXPECT_EQ(Find(2)->image, capture);
    EXPECT_EQ(Find(2)->imageWidth, kWidth);
    EXPECT_EQ(PixelOf(Find(2)->image, 5, 5), Rgb(40, 80, 120));
}

// 10000 - (100 - heard)^3 / 100. An event or a save may give any volume: at 3,000,000 % the cube,
// -2,999,900^3, wraps in 64 bits and the result in 32.
TEST(PictureMovieVolumeTest, CubicCurveOfTheHeardPercent) {
    struct Case {
        int32_t volume;
        int32_t music;
        int32_t kit;
    };
    // With the music at 100 the heard percent is the volume. A volume of 50 gives 10000 - 50³ /
    // 100 = 10000 - 1250 = 8750, and 0 gives 10000 - 1000000 / 100 = 0.
    const Case cases[] = {
        {100, 100, 10000},
        {50, 100, 8750},
        {0, 100, 0},
        {3000000, 100, -1680561757},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureMovieKitVolume(c.volume, c.music), c.kit) << c.volume;
    }
}

} // namespace
