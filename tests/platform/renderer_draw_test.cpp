#include "renderer_fixture.h"
#include "writer/image_file_writer.h"

#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

// Every pixel of the 4 × 4 fixture has its own colour.
Pixel Cell(int x, int y) {
    return Rgb(x * 60 + 10, y * 60 + 10, 128);
}

class DrawFormTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        image = MakeImage(4, 4, Cell);
        screen->ClearDrawTarget({0, 0, 0});
    }
    int image = 0;
};

TEST_F(DrawFormTest, WholeAndPart) {
    ASSERT_TRUE(renderer->DrawImage(10, 20, image, false));
    ASSERT_TRUE(renderer->DrawImagePart(30, 5, 1, 2, 2, 2, image, false));
    ASSERT_TRUE(renderer->DrawImagePart(40, 5, 0, 0, 4, 1, image, false, true));
    const auto pixels = screen->ReadPixels();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(pixels.At(10 + x, 20 + y), Cell(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(pixels.At(14, 20), Rgb(0, 0, 0));
    EXPECT_EQ(pixels.At(30, 5), Cell(1, 2));
    EXPECT_EQ(pixels.At(31, 6), Cell(2, 3));
    EXPECT_EQ(pixels.At(32, 5), Rgb(0, 0, 0));
    EXPECT_EQ(pixels.At(40, 5), Cell(3, 0)); // mirrored
    EXPECT_EQ(pixels.At(43, 5), Cell(0, 0));
}

TEST_F(DrawFormTest, StretchedAndMirrored) {
    ASSERT_TRUE(renderer->DrawImageStretched(0, 40, 8, 48, image, false));
    // Right edge left of the left edge: mirrored left to right.
    ASSERT_TRUE(renderer->DrawImageStretched(48, 0, 40, 4, image, false));
    // Float corners: 1.5 pixels per image pixel, from 20.0.
    ASSERT_TRUE(renderer->DrawImageStretchedF(20.0f, 30.0f, 26.0f, 34.0f, image, false));
    const auto pixels = screen->ReadPixels();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(pixels.At(x, 40 + y), Cell(x / 2, y / 2)) << x << "," << y;
        }
    }
    for (int column = 40; column < 48; ++column) {
        // Pixel centre column + 0.5 lies (47.5 − column) ÷ 2 image pixels from the image's left.
        const int source = static_cast<int>((47.5 - column) / 2);
        EXPECT_EQ(pixels.At(column, 0), Cell(source, 0)) << column;
    }
    // Pixel centres 0.5, 2.5, 3.5 and 5.5 from the edge: image columns 0.33, 1.67, 2.33, 3.67.
    EXPECT_EQ(pixels.At(20, 30), Cell(0, 0));
    EXPECT_EQ(pixels.At(22, 30), Cell(1, 0));
    EXPECT_EQ(pixels.At(23, 30), Cell(2, 0));
    EXPECT_EQ(pixels.At(25, 33), Cell(3, 3));
    EXPECT_EQ(pixels.At(26, 30), Rgb(0, 0, 0));
}

TEST_F(DrawFormTest, RotatedAboutItsAnchor) {
    // A quarter turn clockwise about the image's top-left corner, placed at (40, 40): image pixel
    // (x, y) lands on (39 − y, 40 + x).
    ASSERT_TRUE(
        renderer->DrawImageRotatedXY(40, 40, 0, 0, 1, 1, std::numbers::pi / 2, image, false));
    // Half a turn about the centre at double size: the image covers the box 12..20 and image
    // pixel (x, y) the 2 × 2 block at (12 + 2 × (3 − x), 12 + 2 × (3 − y)).
    ASSERT_TRUE(renderer->DrawImageRotatedF(16, 16, 2.0, std::numbers::pi, image, false));
    const auto pixels = screen->ReadPixels();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(pixels.At(39 - y, 40 + x), Cell(x, y)) << x << "," << y;
            EXPECT_EQ(pixels.At(12 + 2 * (3 - x), 12 + 2 * (3 - y)), Cell(x, y)) << x << "," << y;
            EXPECT_EQ(pixels.At(13 + 2 * (3 - x), 13 + 2 * (3 - y)), Cell(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(pixels.At(40, 40), Rgb(0, 0, 0));
    EXPECT_EQ(pixels.At(35, 40), Rgb(0, 0, 0));
}

TEST_F(DrawFormTest, FourCornersIncludingACrossedQuad) {
    // Corners on a rectangle: the same as stretching.
    ASSERT_TRUE(renderer->DrawImageQuadF(0, 0, 8, 0, 8, 8, 0, 8, image, false));
    // The bottom corners swapped, on a 16 × 16 square at (32, 0). In square coordinates,
    // triangle (1, 2, 4) covers y ≤ x and maps u = (x − y) ÷ 16; triangle (2, 3, 4) covers
    // x + y ≥ 16 and maps u = (32 − x − y) ÷ 16; both map v = y ÷ 16. The second is drawn last.
    ASSERT_TRUE(renderer->DrawImageQuadF(32, 0, 48, 0, 32, 16, 48, 16, image, false));
    const auto pixels = screen->ReadPixels();
    EXPECT_EQ(pixels.At(1, 1), Cell(0, 0));
    EXPECT_EQ(pixels.At(7, 7), Cell(3, 3));
    // (9.5, 2.5), first only: u = 0.44, v = 0.16.
    EXPECT_EQ(pixels.At(41, 2), Cell(1, 0));
    // (7.5, 10.5), second only: u = 0.81, v = 0.66.
    EXPECT_EQ(pixels.At(39, 10), Cell(3, 2));
    // (12.5, 6.5), both: the second's u = 0.81 shows, not the first's 0.38.
    EXPECT_EQ(pixels.At(44, 6), Cell(3, 1));
    // (1.5, 8.5), neither.
    EXPECT_EQ(pixels.At(33, 8), Rgb(0, 0, 0));
}

TEST_F(DrawFormTest, TiledFromTheOffset) {
    // Tiles start one pixel in, so column c shows image column (c − 1) mod 4.
    ASSERT_TRUE(renderer->DrawImageTiled(0, 50, 10, 54, 1, 0, 1.0, 0.0, image, false));
    const auto pixels = screen->ReadPixels();
    for (int column = 0; column < 10; ++column) {
        EXPECT_EQ(pixels.At(column, 51), Cell((column + 3) % 4, 1)) << column;
    }
    EXPECT_EQ(pixels.At(10, 51), Rgb(0, 0, 0));
}

TEST_F(DrawFormTest, LinearFilteringMixesNeighboursAndNearestDoesNot) {
    const int pair =
        MakeImage(2, 1, [](int x, int) { return x == 0 ? Rgb(0, 0, 0) : Rgb(255, 255, 255); });
    renderer->SetDrawFilter(platform::DrawFilter::Linear);
    renderer->DrawImageStretched(0, 0, 16, 1, pair, false);
    // Enlarged, the anisotropic filter samples as the linear one.
    renderer->SetDrawFilter(platform::DrawFilter::Anisotropic);
    EXPECT_EQ(static_cast<int>(renderer->GetDrawFilter()), 2);
    renderer->DrawImageStretched(0, 4, 16, 5, pair, false);
    renderer->SetDrawFilter(platform::DrawFilter::Nearest);
    renderer->DrawImageStretched(0, 2, 16, 3, pair, false);
    const auto pixels = screen->ReadPixels();
    // Pixel 7's centre is at 7.5 of 16: texture coordinate 0.46875, a quarter-texel before the
    // middle: 255 × (0.46875 × 2 − 0.5) = 111.6.
    EXPECT_TRUE(Near(pixels.At(7, 0), Rgb(112, 112, 112)));
    EXPECT_TRUE(Near(pixels.At(7, 4), Rgb(112, 112, 112)));
    EXPECT_EQ(pixels.At(7, 2), Rgb(0, 0, 0));
    EXPECT_EQ(pixels.At(8, 2), Rgb(255, 255, 255));
}

TEST_F(DrawFormTest, SubImagesShowTheirPartAndOutliveTheirSource) {
    const int part = renderer->CreateSubImage(1, 1, 2, 2, image);
    ASSERT_GT(part, 0);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(renderer->GetImageSize(part, width, height));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    // A view of a view counts from its own corner; areas outside are refused.
    const int corner = renderer->CreateSubImage(1, 1, 1, 1, part);
    EXPECT_EQ(renderer->CreateSubImage(1, 1, 2, 2, part), platform::NoHandle);
    EXPECT_EQ(renderer->CreateSubImage(-1, 0, 1, 1, image), platform::NoHandle);

    EXPECT_TRUE(renderer->DeleteHandle(image));
    ASSERT_TRUE(renderer->DrawImage(0, 0, part, false));
    ASSERT_TRUE(renderer->DrawImage(5, 0, corner, false));
    const auto pixels = screen->ReadPixels();
    EXPECT_EQ(pixels.At(0, 0), Cell(1, 1));
    EXPECT_EQ(pixels.At(1, 1), Cell(2, 2));
    EXPECT_EQ(pixels.At(2, 0), Rgb(0, 0, 0));
    EXPECT_EQ(pixels.At(5, 0), Cell(2, 2));
}

TEST_F(RendererTest, DeletedAndUnknownHandlesDrawNothing) {
    screen->ClearDrawTarget({9, 9, 9});
    const int image = SolidImage(4, 4, Rgb(255, 255, 255));
    EXPECT_TRUE(renderer->DeleteHandle(image));
    EXPECT_FALSE(renderer->DeleteHandle(image)) << "a second delete is harmless";
    EXPECT_FALSE(renderer->DrawImage(0, 0, image, false));
    EXPECT_FALSE(renderer->DrawImageStretched(0, 0, 8, 8, image, false));
    EXPECT_FALSE(renderer->DrawImageRotatedF(8, 8, 1, 1, image, false));
    EXPECT_FALSE(renderer->DrawImage(0, 0, 123456, false));
    EXPECT_FALSE(renderer->DrawImage(0, 0, platform::NoHandle, false));
    EXPECT_FALSE(renderer->ApplyImageFilter(image, platform::InvertFilter{}));
    int width = 0;
    int height = 0;
    EXPECT_FALSE(renderer->GetImageSize(image, width, height));
    EXPECT_EQ(screen->ReadPixels().At(1, 1), Rgb(9, 9, 9));
    // Handles are not reused.
    const int next = SolidImage(4, 4, Rgb(1, 2, 3));
    EXPECT_NE(next, image);
    EXPECT_FALSE(renderer->DrawImage(0, 0, image, false));
}

TEST_F(RendererTest, RenderTargetsKeepTheirTopRowOnTop) {
    const int target = renderer->CreateRenderTargetImage(8, 8, false);
    ASSERT_GT(target, 0);
    ASSERT_TRUE(renderer->SetDrawTarget(target));
    EXPECT_EQ(renderer->GetDrawTarget(), target);
    renderer->ClearDrawTarget({0, 0, 255});
    renderer->DrawShapeBox(0, 0, 8, 1, {255, 0, 0}, true);
    ASSERT_TRUE(renderer->SetDrawTarget(platform::BackScreen));
    screen->ClearDrawTarget({0, 0, 0});
    renderer->DrawImage(10, 10, target, false);
    renderer->DrawImageStretched(20, 20, 36, 36, target, false);
    const auto pixels = screen->ReadPixels();
    EXPECT_EQ(pixels.At(10, 10), Rgb(255, 0, 0));
    EXPECT_EQ(pixels.At(10, 11), Rgb(0, 0, 255));
    EXPECT_EQ(pixels.At(21, 21), Rgb(255, 0, 0));
    EXPECT_EQ(pixels.At(21, 22), Rgb(0, 0, 255));
    // Ordinary images and sub-images are no draw targets; a deleted target leaves the screen.
    const int plain = SolidImage(2, 2, Rgb(1, 1, 1));
    EXPECT_FALSE(renderer->SetDrawTarget(plain));
    EXPECT_FALSE(renderer->SetDrawTarget(renderer->CreateSubImage(0, 0, 4, 4, target)));
    ASSERT_TRUE(renderer->SetDrawTarget(target));
    renderer->DeleteHandle(target);
    EXPECT_EQ(renderer->GetDrawTarget(), platform::BackScreen);
}

// A target made after another of its size was deleted starts empty, however it was deleted; a
// sub-image of a deleted target keeps showing what was drawn into it.
TEST_F(RendererTest, NewRenderTargetsStartEmptyAfterOthersWereDeleted) {
    for (const bool withAlpha : {false, true}) {
        for (const bool deleteAll : {false, true}) {
            SCOPED_TRACE(testing::Message() << "alpha " << withAlpha << ", all " << deleteAll);
            const int old = renderer->CreateRenderTargetImage(8, 8, withAlpha);
            const int kept = renderer->CreateRenderTargetImage(8, 8, withAlpha);
            for (const int target : {old, kept}) {
                ASSERT_TRUE(renderer->SetDrawTarget(target));
                renderer->DrawShapeBox(0, 0, 8, 8, {200, 0, 0}, true);
            }
            const int part = renderer->CreateSubImage(0, 0, 8, 8, kept);
            if (deleteAll) {
                renderer->DeleteAllImages();
            } else {
                ASSERT_TRUE(renderer->DeleteHandle(old));
                ASSERT_TRUE(renderer->DeleteHandle(kept));
            }
            const int first = renderer->CreateRenderTargetImage(8, 8, withAlpha);
            const int second = renderer->CreateRenderTargetImage(8, 8, withAlpha);
            ASSERT_TRUE(renderer->SetDrawTarget(platform::BackScreen));
            screen->ClearDrawTarget({0, 90, 0});
            renderer->DrawImage(0, 0, first, true);
            renderer->DrawImage(20, 0, second, true);
            renderer->DrawImage(40, 0, part, true);
            const auto pixels = screen->ReadPixels();
            // Transparent with alpha, opaque black without.
            const Pixel empty = withAlpha ? Rgb(0, 90, 0) : Rgb(0, 0, 0);
            EXPECT_EQ(pixels.At(3, 3), empty);
            EXPECT_EQ(pixels.At(23, 3), empty);
            EXPECT_EQ(pixels.At(43, 3), deleteAll ? Rgb(0, 90, 0) : Rgb(200, 0, 0));
            renderer->DeleteAllImages();
        }
    }
}

// A blank image shows nothing but what was written into it, as the glyph pages need.
TEST_F(RendererTest, BlankImagesAreTransparentWhereNothingWasWritten) {
    const int blank = renderer->CreateBlankImage(16, 16);
    ASSERT_GT(blank, 0);
    platform::RgbaImage red;
    red.width = 4;
    red.height = 4;
    for (int i = 0; i < 16; ++i) {
        red.pixels.insert(red.pixels.end(), {200, 0, 0, 255});
    }
    ASSERT_TRUE(renderer->WriteImagePixels(blank, 2, 2, red));
    screen->ClearDrawTarget({0, 90, 0});
    renderer->DrawImage(0, 0, blank, true);
    const auto pixels = screen->ReadPixels();
    EXPECT_EQ(pixels.At(3, 3), Rgb(200, 0, 0));
    EXPECT_EQ(pixels.At(0, 0), Rgb(0, 90, 0));
    EXPECT_EQ(pixels.At(10, 10), Rgb(0, 90, 0));
    EXPECT_EQ(pixels.At(15, 15), Rgb(0, 90, 0));
}

// A grown image keeps its pixels where they were and adds transparent ones; its sub-images, made
// before, keep showing their part. Only whole images grow, and never smaller.
TEST_F(RendererTest, GrownImagesKeepTheirPixelsAndSubImages) {
    const int image = MakeImage(4, 4, [](int x, int y) { return Rgb(40 * x, 40 * y, 100); });
    const int part = renderer->CreateSubImage(2, 1, 2, 2, image);
    EXPECT_FALSE(renderer->GrowImage(part, 8, 8));
    EXPECT_FALSE(renderer->GrowImage(image, 2, 8));
    EXPECT_FALSE(renderer->GrowImage(renderer->CreateRenderTargetImage(4, 4, true), 8, 8));
    ASSERT_TRUE(renderer->GrowImage(image, 16, 8));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(renderer->GetImageSize(image, width, height));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 8);

    screen->ClearDrawTarget({0, 90, 0});
    renderer->DrawImage(0, 0, image, true);
    renderer->DrawImage(30, 30, part, true);
    const auto pixels = screen->ReadPixels();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(pixels.At(x, y), Rgb(40 * x, 40 * y, 100)) << x << ", " << y;
        }
    }
    EXPECT_EQ(pixels.At(4, 0), Rgb(0, 90, 0));
    EXPECT_EQ(pixels.At(15, 7), Rgb(0, 90, 0));
    EXPECT_EQ(pixels.At(30, 30), Rgb(80, 40, 100));
    EXPECT_EQ(pixels.At(31, 31), Rgb(120, 80, 100));
    EXPECT_EQ(pixels.At(32, 32), Rgb(0, 90, 0));
}

TEST_F(RendererTest, DrawTargetToCpuImageAndBack) {
    screen->ClearDrawTarget({10, 20, 30});
    renderer->DrawShapeBox(4, 4, 6, 6, {200, 0, 0}, true);
    const int cpu = renderer->CreateCpuImage(8, 8);
    ASSERT_GT(cpu, 0);
    ASSERT_TRUE(renderer->CopyDrawTargetToCpuImage(2, 2, 8, 8, cpu));
    const platform::RgbaImage* copy = renderer->CpuImagePixels(cpu);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->At(0, 0), Rgb(10, 20, 30));
    EXPECT_EQ(copy->At(2, 2), Rgb(200, 0, 0));
    EXPECT_EQ(copy->At(3, 3), Rgb(200, 0, 0));
    EXPECT_EQ(copy->At(4, 4), Rgb(10, 20, 30));
    // The whole screen into an image of its size, as a screen capture takes it.
    const int whole = renderer->CreateCpuImage(64, 64);
    ASSERT_TRUE(renderer->CopyDrawTargetToCpuImage(0, 0, 64, 64, whole));
    const platform::RgbaImage* screenCopy = renderer->CpuImagePixels(whole);
    ASSERT_NE(screenCopy, nullptr);
    EXPECT_EQ(screenCopy->At(0, 0), Rgb(10, 20, 30));
    EXPECT_EQ(screenCopy->At(4, 4), Rgb(200, 0, 0));
    EXPECT_EQ(screenCopy->At(5, 5), Rgb(200, 0, 0));
    EXPECT_EQ(screenCopy->At(6, 6), Rgb(10, 20, 30));
    EXPECT_EQ(screenCopy->At(63, 63), Rgb(10, 20, 30));

    const int image = renderer->CreateImageFromCpuImage(cpu);
    ASSERT_GT(image, 0);
    renderer->DrawImage(40, 40, image, false);
    const auto pixels = screen->ReadPixels();
    EXPECT_EQ(pixels.At(42, 42), Rgb(200, 0, 0));
    EXPECT_EQ(pixels.At(41, 41), Rgb(10, 20, 30));
    EXPECT_TRUE(renderer->DeleteHandle(cpu));
    EXPECT_EQ(renderer->CpuImagePixels(cpu), nullptr);
    EXPECT_EQ(renderer->CreateImageFromCpuImage(cpu), platform::NoHandle);
}

TEST_F(RendererTest, DrawsOfOneTextureAndRowGoOutInOneCall) {
    const int sheet = SolidImage(8, 8, Rgb(1, 2, 3));
    const int other = SolidImage(8, 8, Rgb(4, 5, 6));
    renderer->Flush();
    const uint64_t before = renderer->DrawCallCount();
    for (int i = 0; i < 50; ++i) {
        renderer->DrawImagePart(i, i, 0, 0, 4, 4, sheet, true);
    }
    renderer->Flush();
    EXPECT_EQ(renderer->DrawCallCount(), before + 1);
    // Each change of texture or blend row starts a new call.
    for (int i = 0; i < 10; ++i) {
        renderer->DrawImage(i, 0, i % 2 == 0 ? sheet : other, true);
    }
    renderer->SetBlendMode(platform::BlendMode::Add, 255);
    renderer->DrawImage(0, 0, other, true);
    renderer->SetBlendMode(platform::BlendMode::None, 255);
    renderer->Flush();
    EXPECT_EQ(renderer->DrawCallCount(), before + 1 + 10 + 1);
}

// A draw may go out in the call of an earlier draw of its image only where nothing drawn in between
// touches it; where something does, the screen shows the draws in the order they were made.
TEST_F(RendererTest, BatchedDrawsKeepTheirOrderWherePicturesOverlap) {
    const int red = SolidImage(16, 16, Rgb(200, 0, 0));
    const int green = SolidImage(16, 16, Rgb(0, 200, 0));
    screen->ClearDrawTarget({0, 0, 0});
    renderer->Flush();
    const uint64_t before = renderer->DrawCallCount();
    renderer->SetBlendMode(platform::BlendMode::Alpha, 255);
    renderer->DrawImage(0, 0, red, true);
    renderer->DrawImage(40, 0, green, true);
    // Clear of the green: joins the first red call, with its own brightness.
    renderer->SetDrawBrightness(128, 255, 255);
    renderer->DrawImage(0, 40, red, true);
    renderer->SetDrawBrightness(255, 255, 255);
    // Over the green (40..56 × 0..16) from (48, 8): must come after it.
    renderer->DrawImage(48, 8, red, true);
    // Green added over the last red: neither joins an earlier call.
    renderer->SetBlendMode(platform::BlendMode::Add, 255);
    renderer->DrawImage(52, 12, green, true);
    renderer->SetBlendMode(platform::BlendMode::None, 255);
    renderer->Flush();
    EXPECT_EQ(renderer->DrawCallCount(), before + 4);

    const auto pixels = screen->ReadPixels();
    const int brightened = 200 * 128 / 255;
    const std::vector<std::tuple<int, int, Pixel>> expected = {
        {4, 4, Rgb(200, 0, 0)},   {4, 44, Rgb(brightened, 0, 0)}, {44, 4, Rgb(0, 200, 0)},
        {50, 10, Rgb(200, 0, 0)}, {54, 14, Rgb(200, 200, 0)},     {62, 26, Rgb(0, 200, 0)},
        {42, 14, Rgb(0, 200, 0)}, {30, 30, Rgb(0, 0, 0)},
    };
    for (const auto& [x, y, colour] : expected) {
        EXPECT_TRUE(Near(pixels.At(x, y), colour)) << x << "," << y;
    }
}

TEST_F(RendererTest, ImagesFromFilesWithAlphaFileReversalAndReload) {
    platform::RgbaImage pair = writer::SolidImage(2, 1, 255, 0, 0);
    writer::SetPixel(pair, 1, 0, 0, 255, 0);
    const std::vector<uint8_t> png = writer::WritePng(pair, false);
    // The alpha file's red channel: 128 on the left, 255 on the right.
    platform::RgbaImage alpha = writer::SolidImage(2, 1, 128, 128, 128);
    writer::SetPixel(alpha, 1, 0, 255, 255, 255);
    const std::vector<uint8_t> bmp = writer::WriteBmp(alpha);

    const int plain = renderer->CreateImageFromFileImage(png);
    const int reversed = renderer->CreateImageFromFileImage(png, {}, true);
    const int translucent = renderer->CreateImageFromFileImage(png, bmp);
    ASSERT_GT(plain, 0);
    ASSERT_GT(reversed, 0);
    ASSERT_GT(translucent, 0);
    screen->ClearDrawTarget({0, 0, 0});
    renderer->DrawImage(0, 0, plain, true);
    renderer->DrawImage(0, 1, reversed, true);
    renderer->DrawImage(0, 2, translucent, true);
    auto pixels = screen->ReadPixels();
    EXPECT_EQ(pixels.At(0, 0), Rgb(255, 0, 0));
    EXPECT_EQ(pixels.At(0, 1), Rgb(0, 255, 0));
    EXPECT_TRUE(Near(pixels.At(0, 2), Rgb(128, 0, 0)));
    EXPECT_EQ(pixels.At(1, 2), Rgb(0, 255, 0));

    // New pixels under the same handle reach its sub-images; a file of another size is refused.
    const int right = renderer->CreateSubImage(1, 0, 1, 1, plain);
    const std::vector<uint8_t> blue = writer::WritePng(writer::SolidImage(2, 1, 0, 0, 255), false);
    ASSERT_TRUE(renderer->RecreateImageFromFileImage(blue, plain));
    EXPECT_FALSE(renderer->RecreateImageFromFileImage(
        writer::WritePng(writer::SolidImage(3, 1, 0, 0, 255), false), plain));
    renderer->DrawImage(10, 0, right, true);
    EXPECT_EQ(screen->ReadPixels().At(10, 0), Rgb(0, 0, 255));

    // Damaged files and alpha files of another size give no image.
    const std::vector<uint8_t> cut(png.begin(),
                                   png.begin() + static_cast<ptrdiff_t>(png.size() / 2));
    EXPECT_EQ(renderer->CreateImageFromFileImage(cut), platform::NoHandle);
    EXPECT_EQ(renderer->CreateImageFromFileImage(
                  png, writer::WriteBmp(writer::SolidImage(3, 1, 0, 0, 0))),
              platform::NoHandle);
}

} // namespace
