/*
 * Checks that a mask buffer hides later draws cell by cell. SetUp turns a 64 × 64 pattern of 8 × 8
 * cells into a PNG, loads it as a mask image, creates the mask buffer and draws the image into it
 * in mode 0, in that order. Each test then enables or disables the buffer, draws boxes over the
 * screen or a draw target, and reads the pixels back. `Masked` compares each read-back pixel with
 * the colour the cell pattern says it should have.
 */
#include "renderer_fixture.h"
#include "writer/image_file_writer.h"

namespace {

// Blocks of 8 × 8 pixels, light where (x / 8 + y / 8) is even: drawn in mode 0 those cells hide.
bool SetCell(int x, int y) {
    // Worked example: (9, 3) is in cell (1, 0), sum 1, so it is not set; (9, 9) is in cell (1, 1),
    // sum 2, so it is set.
    return (x / 8 + y / 8) % 2 == 0;
}

class RendererMaskTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // If the base SetUp failed an assertion, `renderer` may still be null, so nothing below
        // may run.
        if (HasFatalFailure()) {
            return;
        }
        platform::RgbaImage blocks = writer::SolidImage(64, 64, 0, 0, 0);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (SetCell(x, y)) {
                    writer::SetPixel(blocks, x, y, 255, 255, 255);
                }
            }
        }
        maskImage = renderer->CreateMaskImageFromFileImage(writer::WritePng(blocks, false));
        ASSERT_GT(maskImage, 0);
        // The buffer must exist before the mask image is drawn into it.
        renderer->CreateMaskBuffer();
        ASSERT_TRUE(renderer->DrawMaskImage(0, 0, maskImage, 0));
    }

    // Every pixel of the image: the colour where its cell hides it, the other where it shows.
    static testing::AssertionResult Masked(const platform::RgbaImage& image, Pixel hidden,
                                           Pixel shown) {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const Pixel expected = SetCell(x, y) ? hidden : shown;
                // Stops at the first wrong pixel and names only that one, so a broken mask gives
                // one short failure, not thousands.
                if (image.At(x, y) != expected) {
                    return testing::AssertionFailure() << "pixel " << x << "," << y;
                }
            }
        }
        return testing::AssertionSuccess();
    }

    // A handle above zero once SetUp succeeds; the second test draws it again in mode 1.
    int maskImage = 0;
};

TEST_F(RendererMaskTest, TheBackScreenAndDrawTargetsOfAnySizeKeepTheirPixelsUnderSetCells) {
    renderer->EnableMaskBuffer(true);
    screen->ClearDrawTarget({0, 0, 0});
    renderer->DrawShapeBox(0, 0, 64, 64, {200, 0, 0}, true);
    EXPECT_TRUE(Masked(screen->ReadPixels(), Rgb(0, 0, 0), Rgb(200, 0, 0)));

    // Targets the same size as the mask, smaller than it, and larger than it on both axes.
    for (const auto& [width, height] : {std::pair{64, 64}, {40, 24}, {96, 80}}) {
        const int target = renderer->CreateRenderTargetImage(width, height, false);
        ASSERT_TRUE(renderer->SetDrawTarget(target));
        renderer->ClearDrawTarget({0, 0, 90});
        renderer->DrawShapeBox(0, 0, width, height, {0, 200, 0}, true);
        const platform::RgbaImage drawn = renderer->ReadDrawTarget();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Beyond the mask's size nothing is hidden.
                const bool hidden = x < 64 && y < 64 && SetCell(x, y);
                ASSERT_EQ(drawn.At(x, y), hidden ? Rgb(0, 0, 90) : Rgb(0, 200, 0))
                    << width << "x" << height << " at " << x << "," << y;
            }
        }
        renderer->SetDrawTarget(platform::BackScreen);
    }
}

TEST_F(RendererMaskTest, DrawsKeepTheMaskTheyWereMadeWithAndOffLetsEverythingThrough) {
    renderer->EnableMaskBuffer(true);
    screen->ClearDrawTarget({0, 0, 0});
    renderer->DrawShapeBox(0, 0, 64, 64, {200, 0, 0}, true);
    // Mode 1 inverts the blocks: now the other half hides the next draw.
    ASSERT_TRUE(renderer->DrawMaskImage(0, 0, maskImage, 1));
    renderer->DrawShapeBox(0, 0, 64, 64, {0, 0, 200}, true);
    EXPECT_TRUE(Masked(screen->ReadPixels(), Rgb(0, 0, 200), Rgb(200, 0, 0)));

    // The expected pixels stay the same: the grey box shows nowhere once the buffer is filled with
    // 1, and the blue box drawn before the fill keeps its mode-1 pattern.
    renderer->FillMaskBuffer(1);
    renderer->DrawShapeBox(0, 0, 64, 64, {9, 9, 9}, true);
    EXPECT_TRUE(Masked(screen->ReadPixels(), Rgb(0, 0, 200), Rgb(200, 0, 0)));

    renderer->EnableMaskBuffer(false);
    renderer->DrawShapeBox(0, 0, 64, 64, {0, 150, 0}, true);
    EXPECT_TRUE(Masked(screen->ReadPixels(), Rgb(0, 150, 0), Rgb(0, 150, 0)));

    // A fresh buffer is all clear.
    renderer->CreateMaskBuffer();
    renderer->EnableMaskBuffer(true);
    renderer->DrawShapeBox(0, 0, 64, 64, {1, 2, 3}, true);
    EXPECT_TRUE(Masked(screen->ReadPixels(), Rgb(1, 2, 3), Rgb(1, 2, 3)));
}

// Masked and unmasked draws go out through different programs, each holding its own target size:
// after a masked draw into a smaller target, an unmasked one there must still land where it says.
TEST_F(RendererMaskTest, UnmaskedAndMaskedDrawsOfOneBatchEachKeepTheirTargetsSize) {
    const int target = renderer->CreateRenderTargetImage(40, 24, false);
    screen->ClearDrawTarget({0, 0, 0});
    renderer->EnableMaskBuffer(false);
    // This red fill must still cover the whole screen at the end, showing that no draw meant for
    // the target reached the back screen.
    renderer->DrawShapeBox(0, 0, 64, 64, {200, 0, 0}, true);
    ASSERT_TRUE(renderer->SetDrawTarget(target));
    renderer->ClearDrawTarget({0, 0, 90});
    renderer->EnableMaskBuffer(true);
    // Traced per column: x < 20 is yellow everywhere, because the unmasked box covers set cells
    // too. From 20 to 29, unset cells are green and set ones keep the clear colour. From 30 on,
    // unset cells are blue. For example, (33, 1) is in set cell (4, 0) and stays (0, 0, 90), while
    // (33, 9) is in cell (4, 1) and turns blue.
    renderer->DrawShapeBox(0, 0, 40, 24, {0, 200, 0}, true);
    renderer->EnableMaskBuffer(false);
    renderer->DrawShapeBox(0, 0, 20, 24, {200, 200, 0}, true);
    renderer->EnableMaskBuffer(true);
    renderer->DrawShapeBox(30, 0, 40, 24, {0, 0, 200}, true);

    const platform::RgbaImage drawn = renderer->ReadDrawTarget();
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 40; ++x) {
            Pixel expected = x < 20 ? Rgb(200, 200, 0) : Rgb(0, 200, 0);
            if (x >= 20 && SetCell(x, y)) {
                expected = Rgb(0, 0, 90);
            } else if (x >= 30) {
                expected = Rgb(0, 0, 200);
            }
            ASSERT_EQ(drawn.At(x, y), expected) << "at " << x << "," << y;
        }
    }
    renderer->SetDrawTarget(platform::BackScreen);
    EXPECT_TRUE(Masked(screen->ReadPixels(), Rgb(200, 0, 0), Rgb(200, 0, 0)));
}

} // namespace
