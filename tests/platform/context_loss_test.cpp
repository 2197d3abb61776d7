// A lost GL context: the window notices it at its next message processing, makes a new context,
// the game screen makes its objects again under the same handles and calls the device-restore
// callback, and the next frame draws as if nothing had happened, apart from what only the owners
// of the images can give back.

#include "platform/image/image_filter.h"
#include "renderer_fixture.h"

#include <functional>

namespace {

constexpr Pixel kGrey = Rgb(90, 90, 90);
constexpr Pixel kRed = Rgb(220, 30, 30);
constexpr Pixel kBlue = Rgb(30, 30, 220);
constexpr Pixel kGreen = Rgb(30, 200, 60);
constexpr Pixel kYellow = Rgb(230, 220, 20);
constexpr Pixel kBlack = Rgb(0, 0, 0);

// Left half red, right half blue.
Pixel Halves(int x, int) {
    return x < 4 ? kRed : kBlue;
}

class ContextLossTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        image = MakeImage(8, 8, Halves);
        rightHalf = renderer->CreateSubImage(4, 0, 4, 8, image);
        // A capture kept in memory, and an image made from it.
        screen->ClearDrawTarget({kGreen[0], kGreen[1], kGreen[2]});
        capture = renderer->CreateCpuImage(8, 8);
        ASSERT_TRUE(renderer->CopyDrawTargetToCpuImage(0, 0, 8, 8, capture));
        fromCapture = renderer->CreateImageFromCpuImage(capture);
        target = renderer->CreateRenderTargetImage(8, 8, false);
        ASSERT_TRUE(renderer->SetDrawTarget(target));
        renderer->ClearDrawTarget({kYellow[0], kYellow[1], kYellow[2]});
        ASSERT_TRUE(renderer->SetDrawTarget(platform::BackScreen));
        // Every cell set: a masked draw leaves the screen as it is.
        renderer->CreateMaskBuffer();
        renderer->FillMaskBuffer(1);
        renderer->EnableMaskBuffer(false);
    }
    void TearDown() override {
        platform::SetDeviceRestoreCallback(nullptr);
        RendererTest::TearDown();
    }

    // Grey, then in a row 8 pixels apart: the image, its right half, the image made from the
    // capture, the render target, and the image again through the mask.
    platform::RgbaImage DrawFrame() {
        renderer->SetBlendMode(platform::BlendMode::None, 255);
        screen->ClearDrawTarget({kGrey[0], kGrey[1], kGrey[2]});
        EXPECT_TRUE(renderer->DrawImage(0, 0, image, false));
        EXPECT_TRUE(renderer->DrawImage(10, 0, rightHalf, false));
        EXPECT_TRUE(renderer->DrawImage(20, 0, fromCapture, false));
        EXPECT_TRUE(renderer->DrawImage(30, 0, target, false));
        renderer->EnableMaskBuffer(true);
        EXPECT_TRUE(renderer->DrawImage(40, 0, image, false));
        renderer->EnableMaskBuffer(false);
        screen->PresentScreen();
        return screen->ReadPixels();
    }

    // The pixel (x, y) of the frame worked out from the fixture, with the render target's colour.
    static Pixel ExpectedAt(int x, int y, Pixel targetColour) {
        if (y >= 8) {
            return kGrey;
        }
        if (x < 8) {
            return Halves(x, y);
        }
        if (x >= 10 && x < 14) {
            return kBlue;
        }
        if (x >= 20 && x < 28) {
            return kGreen;
        }
        if (x >= 30 && x < 38) {
            return targetColour;
        }
        return kGrey;
    }

    static int CountWrongPixels(const platform::RgbaImage& frame, Pixel targetColour) {
        int wrong = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                wrong += WithinTolerance(frame.At(x, y), ExpectedAt(x, y, targetColour), 1) ? 0 : 1;
            }
        }
        return wrong;
    }

    // As the owner of an image made from pixels does after a loss: its pixels again.
    void LoadImageAgain() {
        EXPECT_TRUE(renderer->WriteImagePixels(image, 0, 0, PixelsOf(8, 8, Halves)));
    }

    int image = 0;
    int rightHalf = 0;
    int capture = 0;
    int fromCapture = 0;
    int target = 0;
};

TEST_F(ContextLossTest, TheNextFrameDrawsAsTheFixtureSaysUnderTheSameHandles) {
    ASSERT_EQ(CountWrongPixels(DrawFrame(), kYellow), 0);
    const int handles = renderer->CountImageHandles();
    int restored = 0;
    platform::SetDeviceRestoreCallback([&] {
        ++restored;
        LoadImageAgain();
    });

    window->SimulateContextLoss();
    EXPECT_FALSE(window->ProcessWindowMessages());
    EXPECT_EQ(restored, 1);
    // The render target starts again as new ones do: opaque black.
    EXPECT_EQ(CountWrongPixels(DrawFrame(), kBlack), 0);
    EXPECT_EQ(renderer->CountImageHandles(), handles);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(renderer->GetImageSize(rightHalf, width, height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 8);
    ASSERT_EQ(renderer->MaskCells().size(), 64u * 64u);
    EXPECT_EQ(renderer->MaskCells()[0], 255);
    // Found once; the context found lost does not stay lost.
    EXPECT_FALSE(window->ProcessWindowMessages());
    EXPECT_EQ(restored, 1);
}

TEST_F(ContextLossTest, WithoutTheCallbackImagesComeBackTransparentAndDrawingGoesOn) {
    ASSERT_EQ(CountWrongPixels(DrawFrame(), kYellow), 0);
    window->SimulateContextLoss();
    EXPECT_FALSE(window->ProcessWindowMessages());
    const platform::RgbaImage frame = DrawFrame();
    // Drawn opaque, an image that nobody loaded again shows black.
    EXPECT_TRUE(Near(frame.At(1, 1), kBlack));
    EXPECT_TRUE(Near(frame.At(11, 1), kBlack));
    EXPECT_TRUE(Near(frame.At(21, 1), kGreen));
    EXPECT_TRUE(Near(frame.At(41, 1), kGrey));
    EXPECT_TRUE(Near(frame.At(50, 50), kGrey));
}

TEST_F(ContextLossTest, TexturesMadeAndFilteredAfterTheLossWork) {
    window->SimulateContextLoss();
    EXPECT_FALSE(window->ProcessWindowMessages());
    const int fresh = SolidImage(4, 4, kRed);
    const int filtered = renderer->CreateRenderTargetImage(4, 4, false);
    ASSERT_TRUE(renderer->SetDrawTarget(filtered));
    renderer->ClearDrawTarget({kRed[0], kRed[1], kRed[2]});
    ASSERT_TRUE(renderer->SetDrawTarget(platform::BackScreen));
    ASSERT_TRUE(renderer->ApplyImageFilter(filtered, platform::InvertFilter{}));
    renderer->SetBlendMode(platform::BlendMode::None, 255);
    screen->ClearDrawTarget();
    ASSERT_TRUE(renderer->DrawImage(0, 0, fresh, false));
    ASSERT_TRUE(renderer->DrawImage(8, 0, filtered, false));
    const platform::RgbaImage frame = screen->ReadPixels();
    EXPECT_TRUE(Near(frame.At(1, 1), kRed));
    EXPECT_TRUE(Near(frame.At(9, 1), Rgb(255 - kRed[0], 255 - kRed[1], 255 - kRed[2])));
}

// A screen made for the window while the one before still stood (as an assignment makes it) is
// the one restored, though the old one went after it.
TEST_F(ContextLossTest, TheNewestScreenOfTheWindowIsRestored) {
    std::string error;
    screen = platform::GameScreen::Create(*window, 64, 64, error);
    ASSERT_TRUE(screen) << error;
    renderer = &screen->Drawing();
    int restored = 0;
    platform::SetDeviceRestoreCallback([&] { ++restored; });
    window->SimulateContextLoss();
    EXPECT_FALSE(window->ProcessWindowMessages());
    EXPECT_EQ(restored, 1);
    const int fresh = SolidImage(4, 4, kRed);
    renderer->SetBlendMode(platform::BlendMode::None, 255);
    screen->ClearDrawTarget();
    ASSERT_TRUE(renderer->DrawImage(0, 0, fresh, false));
    EXPECT_TRUE(Near(screen->ReadPixels().At(1, 1), kRed));
}

// The dissolve's program is made at its first draw; after a loss it must be made again in the new
// context, and plain draws beside it keep drawing plainly.
TEST_F(ContextLossTest, ADissolveDrawsAsBeforeAfterTheLoss) {
    // Black on the left, white on the right: border 128 hides the left half and shows the right.
    const auto blendPixel = [](int x, int) { return x < 4 ? kBlack : Rgb(255, 255, 255); };
    const int blend = MakeImage(8, 8, blendPixel);
    const int red = SolidImage(8, 8, kRed);
    const auto drawFrame = [&] {
        renderer->SetBlendMode(platform::BlendMode::Alpha, 255);
        screen->ClearDrawTarget({kGrey[0], kGrey[1], kGrey[2]});
        EXPECT_TRUE(renderer->DrawImageWithTransition(0, 0, red, blend, 128, 1, false));
        EXPECT_TRUE(renderer->DrawImage(10, 0, red, false));
        const platform::RgbaImage frame = screen->ReadPixels();
        int wrong = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 18; ++x) {
                const Pixel expected = (x >= 4 && x < 8) || x >= 10 ? kRed : kGrey;
                wrong += WithinTolerance(frame.At(x, y), expected, 1) ? 0 : 1;
            }
        }
        return wrong;
    };
    ASSERT_EQ(drawFrame(), 0);

    const auto reload = [this](int handle, auto colour) {
        EXPECT_TRUE(renderer->WriteImagePixels(handle, 0, 0, PixelsOf(8, 8, colour)));
    };
    platform::SetDeviceRestoreCallback([&] {
        reload(blend, blendPixel);
        reload(red, [](int, int) { return kRed; });
    });
    window->SimulateContextLoss();
    EXPECT_FALSE(window->ProcessWindowMessages());
    EXPECT_EQ(drawFrame(), 0);
}

} // namespace
