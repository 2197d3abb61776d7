/*
 * Tests the panorama and fog layers. Screen-sized position images are written, so a screenshot
 * shows which image point lands on each screen pixel. PanoramaState and FogState are driven
 * through their scroll updates and draws, following the settings in the active game state's
 * parallax record. Other tests check how panorama file text is parsed, how a changed file text is
 * reloaded and reported, and which panorama settings a map takes from the map list when it loads.
 */
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "map/map_draw_fixture.h"
#include "map/panorama_fog.h"

namespace {

// The two images differ only in blue, so a shot tells which of them is drawn.
constexpr uint8_t kPanoramaBlue = 50;
constexpr uint8_t kFogBlue = 200;

// The image pixel that a screen pixel shows when the image's top-left lies at (ox, oy) and the
// image repeats: red and green are the image position.
Pixel Shown(int sx, int sy, int ox, int oy, uint8_t blue) {
    // The double modulo keeps the result in range when the difference is negative: sx = 0 with ox
    // = 1 gives kScreenWidth - 1, the image's last column.
    const int x = ((sx - ox) % kScreenWidth + kScreenWidth) % kScreenWidth;
    const int y = ((sy - oy) % kScreenHeight + kScreenHeight) % kScreenHeight;
    return Rgb(x, y, blue);
}

// A colour drawn with alpha a (0..255) over black.
Pixel Scaled(const Pixel& colour, int a) {
    // Integer division truncates: Rgb(200, 100, 50) at a = 128 gives (100, 50, 25), so the tests
    // compare with Near to absorb rounding.
    return Rgb(colour[0] * a / 255, colour[1] * a / 255, colour[2] * a / 255);
}

class PanoramaFogTest : public MapDrawTest {
protected:
    void SetUp() override {
        MapDrawTest::SetUp();
        UseMap(40, 30);
        WriteImage("Sky.png", writer::PositionImage(kScreenWidth, kScreenHeight, kPanoramaBlue));
        WriteImage("Mist.png", writer::PositionImage(kScreenWidth, kScreenHeight, kFogBlue));
    }
    static ActiveGameState& State() { return ctx().activeGameState; }

    // The panorama given by file text, with its speed and divisor.
    static void UsePanorama(const std::string& name, int32_t speedX, int32_t divisor) {
        // Number -2 is the one the file-text path uses; the speed is set along x only.
        State().parallax.PanoramaNumber = -2;
        State().parallax.PanoramaFile = name;
        State().parallax.PanoramaSpeed = {speedX, 0};
        State().parallax.PanoramaParallax = divisor;
    }

    // Clearing the target first leaves only this draw in the shot.
    platform::RgbaImage DrawPanorama(PanoramaState& panorama) {
        screen->ClearDrawTarget();
        panorama.DrawPanorama(renderer);
        return screen->ReadPixels();
    }

    // Every sampled pixel shows the repeated image at the offset.
    static testing::AssertionResult ShowsImageAt(const platform::RgbaImage& shot, int ox, int oy,
                                                 uint8_t blue) {
        // Samples every seventh row and third column instead of every pixel, and reports the first
        // mismatch with its screen position.
        for (int sy = 0; sy < kScreenHeight; sy += 7) {
            for (int sx = 0; sx < kScreenWidth; sx += 3) {
                if (shot.At(sx, sy) != Shown(sx, sy, ox, oy, blue)) {
                    return testing::AssertionFailure() << "at " << sx << ", " << sy;
                }
            }
        }
        return testing::AssertionSuccess();
    }
};

TEST(ParallaxFileTextTest, LinesGiveTheNameSpeedsAndDivisor) {
    struct Case {
        const char* text;
        const char* name;
        int32_t speedX, speedY, divisor;
    };
    // Values start at 1, 2, 3; missing lines keep them.
    const Case cases[] = {
        {"sky.png\r\n4\r\n-2\r\n2000\r\n", "sky.png", 4, -2, 999},
        {"sky.png", "sky.png", 1, 2, 3},
        {"sky.png\n  -7x\n", "sky.png", -7, 0, 3},
        {"sky.png\nnone", "sky.png", 0, 2, 3},
        {"a.png\n5\n6\n-5000", "a.png", 5, 6, -999},
    };
    // A line that is present but not a number sets 0, as "none" does for speed x and the empty
    // line after "-7x" does for speed y. A missing line keeps the old value. Spaces before a
    // number and letters after it are dropped, and the divisor is clamped to 999 and -999.
    for (const Case& c : cases) {
        int32_t speedX = 1;
        int32_t speedY = 2;
        int32_t divisor = 3;
        // The returned text is the first line, the image name.
        EXPECT_EQ(ApplyParallaxFileText(c.text, speedX, speedY, divisor), c.name) << c.text;
        EXPECT_EQ(speedX, c.speedX) << c.text;
        EXPECT_EQ(speedY, c.speedY) << c.text;
        EXPECT_EQ(divisor, c.divisor) << c.text;
    }
}

TEST_F(PanoramaFogTest, PanoramaScrollsAPixelAFrameAndWrapsAcrossTheSeam) {
    UsePanorama("Sky.png", 8, 0);
    PanoramaState panorama;
    // The change that loads the image takes the first step.
    EXPECT_TRUE(ShowsImageAt(DrawPanorama(panorama), 1, 0, kPanoramaBlue));
    // Nine updates after the first step bring the offset to 10 pixels, since speed 8 moves one
    // pixel a frame.
    for (int frame = 2; frame <= 10; ++frame) {
        panorama.UpdatePanoramaScroll();
    }
    EXPECT_TRUE(ShowsImageAt(DrawPanorama(panorama), 10, 0, kPanoramaBlue));
    // Updates through frame kScreenWidth + 3 add up to kScreenWidth + 3 pixels, which wraps past
    // the full width to 3; offsetX counts eighths of a pixel, hence 3 * 8.
    for (int frame = 11; frame <= kScreenWidth + 3; ++frame) {
        panorama.UpdatePanoramaScroll();
    }
    EXPECT_EQ(panorama.offsetX, 3 * 8) << "wrapped after a full width";
    EXPECT_TRUE(ShowsImageAt(DrawPanorama(panorama), 3, 0, kPanoramaBlue));

    // At frame step 2 the panorama moves two pixels a frame.
    ctx().shell.FrameStep = 2;
    // One update at frame step 2 adds two pixels, taking the offset from 3 to 5, that is 5 * 8.
    panorama.UpdatePanoramaScroll();
    EXPECT_EQ(panorama.offsetX, 5 * 8);
}

TEST_F(PanoramaFogTest, ParallaxMovesByTheCameraOverTheDivisorTheOtherWay) {
    UsePanorama("Sky.png", 0, 2);
    PanoramaState panorama;
    // The first draw loads the image before the camera moves.
    DrawPanorama(panorama);
    // The camera 16 pixels (64 quarter pixels) right moves the layer 8 pixels left.
    Map().CameraX = 64;
    panorama.UpdatePanoramaScroll();
    EXPECT_TRUE(ShowsImageAt(DrawPanorama(panorama), -8, 0, kPanoramaBlue));
    // A divisor of 0 keeps it still.
    State().parallax.PanoramaParallax = 0;
    panorama.UpdatePanoramaScroll();
    EXPECT_TRUE(ShowsImageAt(DrawPanorama(panorama), 0, 0, kPanoramaBlue));
}

TEST_F(PanoramaFogTest, FogScrollsBySpeedOverFrameStepWithItsOpacityAndBlend) {
    State().parallax.FogNumber = -2;
    State().parallax.FogFile = "Mist.png";
    State().parallax.FogSpeed = {16, 0};
    State().parallax.FogOpacity = 128;
    State().parallax.FogBlend = 0;
    ctx().shell.FrameStep = 2;
    // The first draw loads the fog and takes its first step; three updates then make four steps of
    // a pixel each, so the image sits 4 pixels right.
    FogState fog;
    screen->ClearDrawTarget();
    fog.DrawFog(renderer);
    for (int frame = 2; frame <= 4; ++frame) {
        fog.UpdateFogScroll();
    }
    screen->ClearDrawTarget();
    fog.DrawFog(renderer);
    platform::RgbaImage shot = screen->ReadPixels();
    // Speed 16 at frame step 2: a pixel per step.
    for (int sx = 0; sx < kScreenWidth; sx += 9) {
        const Pixel image = Shown(sx, 20, 4, 0, kFogBlue);
        // Opacity 128 over the cleared black target gives the image colour scaled by 128/255, to
        // within 2 per channel.
        ASSERT_TRUE(Near(shot.At(sx, 20), Scaled(image, 128), 2)) << sx;
    }

    // Blend 5 multiplies; opacity 300 with the software renderer is weakened to 254, which a
    // multiplication does not use.
    State().parallax.FogBlend = 5;
    State().parallax.FogOpacity = 300;
    ctx().gameIni.SoftModeFlag = 1;
    // A grey 200 background shows the multiply: each channel becomes 200 times the image channel
    // over 255, with no opacity scaling.
    screen->ClearDrawTarget({200, 200, 200});
    fog.DrawFog(renderer);
    shot = screen->ReadPixels();
    const Pixel image = Shown(60, 30, 4, 0, kFogBlue);
    EXPECT_TRUE(Near(shot.At(60, 30),
                     Rgb(200 * image[0] / 255, 200 * image[1] / 255, 200 * image[2] / 255), 2));
}

TEST_F(PanoramaFogTest, ZoomScalesThePanoramaAboutTheZoomCentre) {
    UsePanorama("Sky.png", 0, 0);
    // At 200% about (80, 64), screen pixel 1 shows image point 80 + (1 - 80) / 2 = 40.5, which the
    // loop's 40 + 1 / 2 matches within a tolerance of 1.
    Map().zoom.currentPercent = 200;
    Map().zoom.currentX = 80;
    Map().zoom.currentY = 64;
    PanoramaState panorama;
    const platform::RgbaImage shot = DrawPanorama(panorama);
    // Screen point p shows image point c + (p - c) / 2.
    for (int sy = 1; sy < kScreenHeight; sy += 10) {
        for (int sx = 1; sx < kScreenWidth; sx += 10) {
            ASSERT_TRUE(Near(shot.At(sx, sy), Rgb(40 + sx / 2, 32 + sy / 2, kPanoramaBlue), 1))
                << sx << ", " << sy;
        }
    }
}

TEST_F(PanoramaFogTest, OnlyAnOffsetBelowOnePixelIsRaisedToOneInTheZoomedPath) {
    UsePanorama("Sky.png", 0, 0);
    PanoramaState panorama;
    // The first draw loads the image; the assertion stops the cases if it failed to load.
    DrawPanorama(panorama);
    ASSERT_NE(panorama.cacheEntry, -1);
    struct Case {
        int32_t zoom;
        int32_t offset;
        int32_t kept;
    };
    // Each case gives the zoom percent, the offset written before the draw and the offset expected
    // after it; at 100% the offset is never changed.
    const Case cases[] = {{200, 5, 8}, {200, 4, 8}, {200, 3, 3}, {200, 13, 13}, {100, 5, 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.zoom << "% " << k.offset);
        Map().zoom.currentPercent = k.zoom;
        panorama.offsetX = panorama.offsetY = k.offset;
        DrawPanorama(panorama);
        EXPECT_EQ(panorama.offsetX, k.kept);
        EXPECT_EQ(panorama.offsetY, k.kept);
    }
}

TEST_F(PanoramaFogTest, FileTextReloadReportsMissingAndSmallImages) {
    State().parallax.PanoramaNumber = -2;
    PanoramaState panorama;
    // shownNumber already equals the state's -2, so only the reload request makes the draw apply
    // the new file text.
    panorama.shownNumber = -2;
    State().parallax.PanoramaFile = "Nothing.png\n4\n-2";
    ctx().mapFrame.PanoramaReloadRequest = 1;
    platform::RgbaImage shot = DrawPanorama(panorama);
    EXPECT_EQ(TakeReport(),
              std::string(GetCatalogText(u"遠景画像が変更されましたが、以下の画像はありません！")) +
                  "\nNothing.png\n");
    // The request is cleared and the speeds from the text are applied even though the image is
    // missing, and the black target shows that nothing was drawn.
    EXPECT_EQ(ctx().mapFrame.PanoramaReloadRequest, 0);
    EXPECT_EQ(State().parallax.PanoramaSpeed, (std::array<int32_t, 2>{4, -2}));
    EXPECT_EQ(shot.At(10, 10), Rgb(0, 0, 0));

    // An image of 100 by 50, smaller than the screen, is reported with its size and the required
    // size but still drawn, as pixel (10, 10) shows.
    WriteImage("Small.png", writer::PositionImage(100, 50, kPanoramaBlue));
    State().parallax.PanoramaFile = "Small.png";
    ctx().mapFrame.PanoramaReloadRequest = 1;
    shot = DrawPanorama(panorama);
    EXPECT_EQ(TakeReport(),
              FormatText(GetCatalogText(u"変更された遠景画像が、１画面以上のサイズになっていません"
                                        u"！ > 横%d 縦%d (必須 %dx%d以上)"),
                         100, 50, kScreenWidth, kScreenHeight) +
                  "\nSmall.png\n" +
                  GetCatalogText(u"このままでは正常に表示されません、画像のサイズを１画面分に増や"
                                 u"してください"));
    EXPECT_EQ(shot.At(10, 10), Rgb(10, 10, kPanoramaBlue)) << "the small image is used";
    EXPECT_EQ(State().parallax.PanoramaNumber, -2);
}

} // namespace

namespace {

TEST_F(PanoramaFogTest, LoadingAMapTakesItsPanoramaSetting) {
    // Map-list items: file, music, ambience, loop, panorama, music file, ambience file, panorama
    // file text.
    ReplaceSystemType(0, {2, 1, 1, 1, 1, 2, 2, 2}, kMapRecords);
    struct Case {
        int32_t setting;
        const char* text;
        int32_t number;
        const char* file;
        std::array<int32_t, 3> values; // speed x, speed y, divisor
        uint8_t request;
    };
    const Case cases[] = {
        {-3, "sky.png\r\n4\r\n-2\r\n8\r\n", -2, "sky.png", {4, -2, 8}, 1},
        {-3, "\r\n4", -1, "", {4, 0, 0}, 0},
        {5, "ignored", 5, "old.png", {9, 9, 9}, 0},
        {-7, "ignored", 3, "old.png", {9, 9, 9}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Each case starts from the same old state, so a setting that leaves the state alone shows
        // 3, old.png and the 9 values.
        State().parallax.PanoramaNumber = 3;
        State().parallax.PanoramaFile = "old.png";
        State().parallax.PanoramaSpeed = {9, 9};
        State().parallax.PanoramaParallax = 9;
        ctx().mapFrame.PanoramaReloadRequest = 0;
        // Record 2 is the map loaded below; number 3 is its panorama setting and text 3 its file
        // text, each counted among the cells of its own kind.
        NumberCell(ctx().SystemDatabase, 0, 2, 3) = c.setting;
        SetTextCell(ctx().SystemDatabase, 0, 2, 3, c.text);
        // Setting -3 reads the file text. A name there gives number -2 and a reload request, while
        // an empty first line gives number -1, an empty file and 0 for the values that were not
        // read. Setting 5 becomes the number and keeps the old file and values, and -7 changes
        // nothing.
        LoadMap(2, EmptyMap(20, 15));
        EXPECT_EQ(State().parallax.PanoramaNumber, c.number);
        EXPECT_EQ(State().parallax.PanoramaFile, c.file);
        EXPECT_EQ(State().parallax.PanoramaSpeed[0], c.values[0]);
        EXPECT_EQ(State().parallax.PanoramaSpeed[1], c.values[1]);
        EXPECT_EQ(State().parallax.PanoramaParallax, c.values[2]);
        EXPECT_EQ(ctx().mapFrame.PanoramaReloadRequest, c.request);
    }
}

} // namespace
