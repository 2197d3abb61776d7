// Picture images after a lost graphics device: the platform makes its objects again, and the
// reload puts each file back into the image handle it had, so that the cells cut from it and the
// pictures holding them draw as before; the screen mask comes back from its record.

#include "picture/picture_effects.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/picture_renderer.h"
#include "picture/screen_mask.h"
#include "picture_fixture.h"
#include "shell/main_window.h"

namespace {

constexpr Pixel kLeft = Rgb(200, 40, 40);
constexpr Pixel kRight = Rgb(40, 40, 200);

class PictureReloadTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        SetMainWindow(window.get(), screen.get());
        UsePictureRenderer(renderer);
    }
    void TearDown() override {
        platform::SetDeviceRestoreCallback(nullptr);
        UsePictureRenderer(nullptr);
        SetMainWindow(nullptr, nullptr);
        PictureTest::TearDown();
    }
};

TEST_F(PictureReloadTest, AfterALostDeviceTheCellsAndTheMaskDrawAsBefore) {
    WriteImage("halves.png", 8, 4, [](int x, int) { return x < 4 ? kLeft : kRight; });
    // White on the left, black on the right: drawn in mode 0, the left half of the mask is set.
    WriteImage("mask.png", 8, 8,
               [](int x, int) { return x < 4 ? Rgb(255, 255, 255) : Rgb(0, 0, 0); });
    Picture picture;
    ASSERT_TRUE(LoadPictureImage(picture, 2, 1, "halves.png"));
    ASSERT_EQ(picture.cells.size(), 2u);
    ScreenMask& mask = pictureState().screenMask;
    DrawScreenMaskImage(mask, *renderer, 10, 10, 0, 0, "mask.png");
    const std::vector<uint8_t> cells(renderer->MaskCells().begin(), renderer->MaskCells().end());
    ASSERT_EQ(cells[10 * kWidth + 11], 255);
    ASSERT_EQ(cells[10 * kWidth + 15], 0);

    const std::vector<int32_t> handles = picture.cells;
    platform::SetDeviceRestoreCallback([] { ReloadPictureImages(0); });
    window->SimulateContextLoss();
    EXPECT_FALSE(window->ProcessWindowMessages());

    EXPECT_EQ(picture.cells, handles);
    EXPECT_TRUE(Near(PixelOf(picture.image, 1, 1), kLeft));
    EXPECT_TRUE(Near(PixelOf(picture.image, 6, 1), kRight));
    EXPECT_TRUE(Near(PixelOf(picture.cells[1], 1, 1), kRight));
    EXPECT_EQ(std::vector<uint8_t>(renderer->MaskCells().begin(), renderer->MaskCells().end()),
              cells);
    EXPECT_EQ(mask.exists, 1);
    EXPECT_EQ(mask.recording, 1);
}

// The copy a filter made lives on the GPU alone: it is made again from the reloaded file, with the
// filters applied again.
TEST_F(PictureReloadTest, AFilteredPictureShowsItsFilteredFileAgain) {
    WriteImage("halves.png", 8, 4, [](int x, int) { return x < 4 ? kLeft : kRight; });
    Picture shown;
    shown.number = 1;
    shown.fileName = "halves.png";
    ASSERT_TRUE(LoadPictureImage(shown, 1, 1, "halves.png"));
    PictureList& list = pictureState().pictureList;
    list.pictures.push_back(shown);
    RebuildPictureIndex();
    Picture& picture = list.pictures.front();
    constexpr int32_t kInvert = 3;
    picture.filters.push_back({kInvert, 0, 0, 0, 0});
    ApplyPictureFilter(picture, picture.filters.back());
    ASSERT_NE(picture.filterImage, -1);
    const Pixel inverted = Rgb(255 - kLeft[0], 255 - kLeft[1], 255 - kLeft[2]);
    ASSERT_TRUE(Near(PixelOf(picture.image, 1, 1), inverted));

    platform::SetDeviceRestoreCallback([] { ReloadPictureImages(0); });
    window->SimulateContextLoss();
    EXPECT_FALSE(window->ProcessWindowMessages());

    EXPECT_NE(picture.filterImage, -1);
    EXPECT_EQ(picture.filters.size(), 1u);
    EXPECT_TRUE(Near(PixelOf(picture.image, 1, 1), inverted));
    EXPECT_TRUE(Near(PixelOf(picture.cells.front(), 6, 1),
                     Rgb(255 - kRight[0], 255 - kRight[1], 255 - kRight[2])));
}

} // namespace
