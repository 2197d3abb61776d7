/*
 * Checks GetPictureProperty on shown pictures, and the range effects that copy, move and mask
 * numbered pictures. PicturePropertyTest sets the data format through basicSettings.shorts[15] and
 * writes a 20 × 20 image. ShowDot fills in drawnRect itself, and mouse checks read the mouse from
 * ctx().input against that box, or against a turned shape, depending on the format.
 * PictureRangeEffectTest shows squares whose x equals their number, so a copy is recognised by its
 * x, and Numbers() gives the list in order.
 */
#include "picture/picture_list_fixture.h"
#include "picture/picture_properties.h"

namespace {

class PicturePropertyTest : public PictureListTest {
protected:
    void SetUp() override {
        PictureListTest::SetUp();
        SetDataFormat(230);
        WriteSolid("Dot.png", 20, 20);
    }
    // Tests switch this mid-test to compare older formats such as 229 and 200 with 230.
    static void SetDataFormat(int16_t version) { ctx().basicSettings.shorts[15] = version; }
    static int32_t Property(int32_t number, int32_t property) {
        return GetPictureProperty(*Find(number), property);
    }
    static void Mouse(int32_t x, int32_t y) {
        ctx().input.mouseX = x;
        ctx().input.mouseY = y;
    }
    // Moves the mouse, then reads property 8 of the picture.
    static int32_t MouseOver(int32_t number, int32_t x, int32_t y) {
        Mouse(x, y);
        return Property(number, 8);
    }
    // A 20 × 20 image at (x, y), anchor 0, zoom 100, with the rectangle drawing leaves for it.
    void ShowDot(int32_t number, int32_t x, int32_t y, int32_t angle = 0) {
        PictureShowValues values = Image();
        values.x = x;
        values.y = y;
        values.angle = angle;
        ShowImage(number, "Dot.png", values);
        Find(number)->drawnRect = {double(x), double(x + 20), double(y), double(y + 20)};
    }
};

TEST_F(PicturePropertyTest, ValuesNowInsideTheTransition) {
    ShowDot(1, 0, 0);
    Picture& p = *Find(1);
    p.zoomX = 100;
    p.zoomY = 150;
    EXPECT_EQ(Property(1, 7), 150) << "zoom x at 100: zoom y";
    p.zoomX = 120;
    EXPECT_EQ(Property(1, 7), 120);
    EXPECT_EQ(Property(1, 11), 120);
    EXPECT_EQ(Property(1, 12), 150);
    EXPECT_EQ(Property(1, 10), -1) << "not a text picture";
    EXPECT_EQ(Property(1, 13), -1) << "not placed by corners";
    EXPECT_EQ(Property(1, 23), -1);
    EXPECT_EQ(Property(1, -1), -1);
    EXPECT_EQ(Property(1, 2), 20);
    EXPECT_EQ(Property(1, 4), 1);

    PictureMoveValues turn;
    turn.angle = 900;
    turn.opacity = 0;
    turn.durationFrames = 10;
    MovePicture(p, turn);
    Frames(4);
    // After 4 of 10 frames the angle is 900 × 4 ÷ 10 = 360 and the opacity is 255 − 102 = 153.
    EXPECT_EQ(Property(1, 6), 900 * 4 / 10);
    EXPECT_EQ(Property(1, 5), 255 - 255 * 4 / 10);

    ShowSquare(2);
    Find(2)->zoomX = 150;
    // A width of 30 at zoom 150 means 20 at zoom 100.
    EXPECT_EQ(Property(2, 2), 30) << "a shape's width is its size times the zoom";
    EXPECT_EQ(Property(2, 3), 10);
}

TEST_F(PicturePropertyTest, DisplayedUntilTheFadeOutIsUsedUp) {
    ShowDot(1, 0, 0);
    ErasePicture(*Find(1), 3, 0, 0x1000000);
    Frames(2);
    // After 2 of the 3 fade frames the picture still counts as displayed; it reads 0 only once no
    // frames are left.
    EXPECT_EQ(Property(1, 9), 1);
    Find(1)->remainingFrames = 0;
    EXPECT_EQ(Property(1, 9), 0);
}

TEST_F(PicturePropertyTest, MapFollowingPositionsSubtractTheScroll) {
    ctx().gameMap.CameraX = 403; // 100 pixels, truncated
    ctx().gameMap.CameraY = -41; // -10 pixels
    PictureShowValues values = Image();
    values.x = 5;
    values.y = 5;
    values.options = PictureFollowsMapOption;
    ShowImage(1, "Dot.png", values);
    // The camera's 403 counts as 100 pixels, so x is stored as 5 + 100 and y as 5 − 10 = −5. Both
    // read back as 5 while the camera is unchanged.
    EXPECT_EQ(Find(1)->x, 105.0);
    EXPECT_EQ(Property(1, 0), 5);
    EXPECT_EQ(Property(1, 1), 5);
    ctx().gameMap.CameraX = 0;
    EXPECT_EQ(Property(1, 0), 105);
}

TEST_F(PicturePropertyTest, MouseOverABoxIsInclusive) {
    ShowDot(1, 10, 20);
    // The box runs 10..30 by 20..40 and both edges count: (30, 40) is inside, while x = 31 and x =
    // 9 are not.
    EXPECT_EQ(MouseOver(1, 10, 20), 1);
    EXPECT_EQ(MouseOver(1, 30, 40), 1);
    EXPECT_EQ(MouseOver(1, 31, 40), 0);
    EXPECT_EQ(MouseOver(1, 9, 25), 0);
    ErasePicture(*Find(1), 0, 0, 0x1000000);
    EXPECT_EQ(MouseOver(1, 15, 25), 0) << "an erased picture is never under the mouse";
}

TEST_F(PicturePropertyTest, ARotatedPictureIsTestedExactlyFromVersion230) {
    // Turned by 45 degrees about its centre (10, 10), the square is a diamond reaching 14 pixels.
    ShowDot(1, 0, 0, 450);
    // (22, 10) is 12 from the centre along x, within the diamond's reach of 14.
    EXPECT_EQ(MouseOver(1, 22, 10), 1) << "beside the box, inside the diamond";
    EXPECT_EQ(MouseOver(1, 1, 1), 0) << "a corner of the box, outside the diamond";
    EXPECT_EQ(MouseOver(1, 10, 10), 1);
    SetDataFormat(229);
    EXPECT_EQ(MouseOver(1, 22, 10), 0) << "older data tests the box";
    EXPECT_EQ(MouseOver(1, 1, 1), 1);

    SetDataFormat(230);
    PictureShowValues window = Square();
    window.angle = 450;
    ShowSquare(2, window);
    Find(2)->drawnRect = {0, 20, 0, 10};
    EXPECT_EQ(MouseOver(2, 1, 1), 1) << "a window or shape always uses the box";
}

TEST_F(PicturePropertyTest, APictureByCornersIsTestedByItsQuadEvenUnturned) {
    ShowDot(1, 0, 0);
    Picture& p = *Find(1);
    p.byCorners = true;
    // A trapezoid: top-left (0, 0), top-right (40, 0), bottom-left (10, 20), bottom-right
    // (30, 20).
    p.cornerX = p.fromCornerX = {0, 40, 10, 30};
    p.cornerY = p.fromCornerY = {0, 0, 20, 20};
    EXPECT_EQ(MouseOver(1, 20, 10), 1);
    // At y = 15 the slanted right side is at 40 − 10 × 15 ÷ 20 = 32.5, so x = 35 is outside. At y
    // = 18 the left side is at 9, so x = 3 is outside.
    EXPECT_EQ(MouseOver(1, 35, 15), 0) << "inside the box, outside the quad";
    EXPECT_EQ(MouseOver(1, 3, 18), 0);
    SetDataFormat(200);
    // The box of the corners is 0..40 by 0..20.
    EXPECT_EQ(MouseOver(1, 35, 15), 1) << "older data: the box of the corners";
    EXPECT_EQ(MouseOver(1, 41, 15), 0);
}

class PictureRangeEffectTest : public PictureListTest {
protected:
    // Square(n, 0) puts each picture at x = n.
    void ShowNumbered(std::initializer_list<int32_t> numbers) {
        for (int32_t n : numbers) {
            ShowSquare(n, Square(n, 0));
        }
    }
};

TEST_F(PictureRangeEffectTest, CopyingReplacesOrInsertsOnePicturePerNumber) {
    ShowNumbered({5, 10, 11, 12});
    // Picture 5 is copied over 10, 11 and 12, replacing each existing one, so the list keeps one
    // picture per number.
    CopyPictureToRange(10, 12, 5, false);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 10, 11, 12}));
    for (int32_t n : {10, 11, 12}) {
        EXPECT_EQ(Find(n)->x, 5.0) << n;
    }

    ClearPictureList(true);
    ShowNumbered({5, 11, 20});
    // 11 is replaced, 10 and 12 are inserted in order, and 20, outside the range, is untouched.
    CopyPictureToRange(10, 12, 5, false);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 10, 11, 12, 20}));
    EXPECT_EQ(Find(11)->x, 5.0) << "replaced";
    EXPECT_EQ(Find(20)->x, 20.0);
}

TEST_F(PictureRangeEffectTest, MovingOntoItselfAndBeyond) {
    ShowNumbered({5});
    CopyPictureToRange(5, 5, 5, true);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{5}));
    // Picture 5 remains, as it is one of the targets too.
    CopyPictureToRange(5, 6, 5, true);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 6}));
    CopyPictureToRange(8, 9, 3, false);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 6})) << "no source picture: nothing";
}

TEST_F(PictureRangeEffectTest, HugeCopyRangesStopAtTheLimit) {
    ShowNumbered({0});
    // With first INT32_MAX − 1 and last INT32_MIN, the copy still numbers upward from first and
    // stops at INT32_MAX. The mask effect below differs: there, last below first reaches nothing.
    CopyPictureToRange(INT32_MAX - 1, INT32_MIN, 0, false);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{0, INT32_MAX - 1, INT32_MAX}))
        << "numbered upward from first, never past the largest number";
    ClearPictureList(true);
    ShowNumbered({-5});
    // The range 0..INT32_MAX would overfill the list, so the copy is expected to stop at
    // MaxPictureCount pictures and leave a report.
    CopyPictureToRange(0, INT32_MAX, -5, false);
    EXPECT_EQ(Pictures().size(), MaxPictureCount);
    EXPECT_NE(TakeReport(), "");
}

TEST_F(PictureRangeEffectTest, MaskUseSwitchesForTheRangeOnly) {
    ShowNumbered({1, 3, 5, 7, 8, 9});
    // Effect 1001 sets maskMode to 1 for 3..7 only, and 1002 over nearly the whole number range
    // sets it back to 0.
    ApplyPictureEffectRange(3, 7, 1001, 0, 0, 0, 0);
    for (int32_t n : {1, 3, 5, 7, 8, 9}) {
        EXPECT_EQ(Find(n)->maskMode, n >= 3 && n <= 7 ? 1 : 0) << n;
    }
    ApplyPictureEffectRange(INT32_MIN + 1, INT32_MAX - 1, 1002, 0, 0, 0, 0);
    EXPECT_EQ(Find(5)->maskMode, 0);
    ApplyPictureEffectRange(7, 3, 1001, 0, 0, 0, 0);
    EXPECT_EQ(Find(5)->maskMode, 0) << "first above last reaches nothing";
}

} // namespace
