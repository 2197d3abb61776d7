#pragma once
// Pictures on the real renderer: the picture fixture with its renderer given to the picture
// images, frame step 1, outside test play, and helpers that show and step pictures.

#include "picture/picture_fixture.h"
#include "picture/picture_list.h"
#include "picture/picture_renderer.h"
#include "picture/picture_show.h"
#include "picture/picture_state.h"
#include "picture/picture_update.h"

class PictureListTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        UsePictureRenderer(renderer);
        ctx().shell.FrameStep = 1;
    }
    void TearDown() override {
        ClearPictureList(true);
        UsePictureRenderer(nullptr);
        PictureTest::TearDown();
    }

    static std::vector<Picture>& Pictures() { return ctx().pictureList.pictures; }
    static std::vector<int32_t> Numbers() {
        std::vector<int32_t> numbers;
        for (const Picture& picture : Pictures()) {
            numbers.push_back(picture.number);
        }
        return numbers;
    }
    // The picture with the number; null when there is none.
    static Picture* Find(int32_t number) {
        for (Picture& picture : Pictures()) {
            if (picture.number == number) {
                return &picture;
            }
        }
        return nullptr;
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            UpdatePictures();
        }
    }

    // A filled square shape of 20 × 10 at (x, y): no image needed.
    static PictureShowValues Square(int32_t x = 0, int32_t y = 0, int32_t frames = 0) {
        PictureShowValues values;
        values.divisionsX = 20;
        values.divisionsY = 10;
        values.x = x;
        values.y = y;
        values.durationFrames = frames;
        return values;
    }
    static void ShowSquare(int32_t number, PictureShowValues values = Square()) {
        ShowPictureRange(number, number, "<SQUARE>", values, true);
    }

    // An image of width × height with a single colour, below Data/.
    void WriteSolid(const std::string& name, int width, int height) {
        WriteImage(name, width, height, [](int, int) { return Rgb(10, 20, 30); });
    }
    static PictureShowValues Image(int32_t divisionsX = 1, int32_t divisionsY = 1) {
        PictureShowValues values;
        values.divisionsX = divisionsX;
        values.divisionsY = divisionsY;
        return values;
    }
    static void ShowImage(int32_t number, const std::string& name,
                          PictureShowValues values = Image()) {
        ShowPictureRange(number, number, name, values, false);
    }
};
