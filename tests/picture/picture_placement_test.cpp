/*
 * Checks PlacePicture, which works out from a picture and a view where and how the picture is
 * drawn. It writes the box (drawnRect), the corners (drawnCorners) and the loop offsets back into
 * the picture. It returns a placement giving the form, edges, centre, corners, cell and
 * visibility. The other functions here read the picture, with or without that placement: tone
 * caps, brightness, the second pass, draw opacity, colour offsets, shift and centre zoom. Each
 * test starts from ImagePicture and View and changes only the fields it is about, so the expected
 * numbers follow from a 40 × 20 box at (100, 50).
 */
#include "picture/picture_placement.h"

#include <gtest/gtest.h>

namespace {

using Rect = std::array<double, 4>; // left, right, top, bottom

// A loaded 40 × 20 image picture at (100, 50), fully opaque, no transition.
Picture ImagePicture() {
    Picture p;
    p.notLoaded = false;
    p.cells = {7};
    // Every end value is set together with its from value, so the box is the same at any point of
    // a transition.
    p.width = p.fromWidth = 40;
    p.height = p.fromHeight = 20;
    p.x = p.fromX = 100;
    p.y = p.fromY = 50;
    p.opacity = p.fromOpacity = 255;
    return p;
}

PictureView View() {
    PictureView view;
    // A 64 × 48 screen with 16-pixel tiles. The culling and map-looping cases depend on these
    // sizes, and dataVersion is replaced where a case compares data versions.
    view.backWidth = 64;
    view.backHeight = 48;
    view.tileSize = 16;
    view.dataVersion = 300;
    return view;
}

TEST(PicturePlacement, EveryAnchorPlacesItsPointOfTheBoxAtThePosition) {
    struct Case {
        int16_t anchor;
        Rect rect;
    };
    // Tracing anchor 1: the 40 × 20 box is centred on (100, 50), giving 80..120 by 40..60. Anchor
    // 4 puts the bottom-right corner there instead, giving 60..100 by 30..50.
    const Case cases[] = {
        {0, {100, 140, 50, 70}},
        {1, {80, 120, 40, 60}},
        {2, {100, 140, 30, 50}},
        {3, {60, 100, 50, 70}},
        {4, {60, 100, 30, 50}},
        {5, {80, 120, 50, 70}},
        {6, {80, 120, 30, 50}},
        // Codes the command may pass beyond the table place like top-centre.
        {7, {80, 120, 50, 70}},
        {15, {80, 120, 50, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        Picture p = ImagePicture();
        p.anchor = p.fromAnchor = c.anchor;
        const PicturePlacement placed = PlacePicture(p, View());
        EXPECT_EQ(placed.form, PictureForm::Unrotated);
        EXPECT_EQ(p.drawnRect, c.rect);
        // The placement's edges must match the rectangle written into the picture.
        EXPECT_EQ(Rect({placed.left, placed.right, placed.top, placed.bottom}), c.rect);
    }
}

TEST(PicturePlacement, TheTransitionInterpolatesInIntegersAndEdgesRoundDown) {
    struct Case {
        const char* name;
        double x, fromX;
        int32_t remaining, duration;
        double zoom;
        int32_t width;
        double left, right;
    };
    // Halfway: moving from 0 to 100 with 5 of 10 frames left gives 50, and the right edge is the
    // left plus the 10-pixel width. With a duration of 0 and 1 frame left, the picture still
    // stands at fromX.
    const Case cases[] = {
        {"halfway", 100, 0, 5, 10, 100, 10, 50, 60},
        // 10,100 + (10,001 − 10,100) × 1 ÷ 3 = 10,100 − 33.
        {"truncated toward the end", 100, 1, 1, 3, 100, 10, 67, 77},
        {"no transition (-1)", 100, 0, -1, 10, 100, 10, 100, 110},
        {"duration 0 counts as 1", 100, 0, 1, 0, 100, 10, 0, 10},
        // −5 + 1.5 = −3.5 rounds down to −4 through the bias, not toward zero.
        {"negative half pixel", -5, -5, 0, 1, 50, 3, -5, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p = ImagePicture();
        p.x = c.x;
        p.fromX = c.fromX;
        p.remainingFrames = c.remaining;
        p.durationFrames = c.duration;
        p.zoomX = p.fromZoomX = c.zoom;
        p.width = p.fromWidth = c.width;
        PlacePicture(p, View());
        EXPECT_EQ(p.drawnRect[0], c.left);
        EXPECT_EQ(p.drawnRect[1], c.right);
        // A duration of 0 is written back into the picture as at least 1.
        EXPECT_GE(p.durationFrames, 1);
    }
}

TEST(PicturePlacement, ZoomAndMirror) {
    Picture p = ImagePicture();
    // With the centre anchor at 200 %, the box is 80 × 40 about (100, 50), which gives 60..140 by
    // 30..70.
    p.anchor = p.fromAnchor = 1;
    p.zoomX = p.fromZoomX = 200;
    p.zoomY = p.fromZoomY = 200;
    PlacePicture(p, View());
    EXPECT_EQ(p.drawnRect, Rect({60, 140, 30, 70}));

    // A negative zoom turns the box round its anchor: right lies left of left.
    p.zoomX = p.fromZoomX = -100;
    p.zoomY = p.fromZoomY = 100;
    PlacePicture(p, View());
    // At −100 the 40-wide box mirrors about its centre, giving left 120 and right 80, while y
    // stays 40..60.
    EXPECT_EQ(p.drawnRect, Rect({120, 80, 40, 60}));
}

TEST(PicturePlacement, RotatedPicturesTurnAboutTheirCentreInBothDataVersions) {
    struct Case {
        const char* name;
        int32_t angle, fromAngle;
        int16_t anchor;
        int32_t version;
        PictureForm form;
        double centreX, centreY;
    };
    // A top-left-anchored 40 × 20 box at (100, 50) turns about its centre (120, 60), and with the
    // centre anchor the turn is about (100, 50) itself. An anchor beyond the table yields a centre
    // of (−10000, −10000). A turn still running from 0 to 3600 counts as rotated, while 3600 at
    // both ends is drawn unrotated.
    const Case cases[] = {
        {"quarter turn, top-left anchor", 900, 900, 0, 300, PictureForm::Rotated, 120, 60},
        {"centre anchor", 900, 900, 1, 300, PictureForm::Rotated, 100, 50},
        {"top-centre, new data", 900, 900, 5, 230, PictureForm::Rotated, 100, 60},
        // Older data puts the point of anchors 5 and 6 half a box right and up of the centre.
        {"top-centre, old data", 900, 900, 5, 229, PictureForm::Rotated, 120, 50},
        {"bottom-centre, old data", 900, 900, 6, 229, PictureForm::Rotated, 120, 30},
        {"anchor beyond the table", 900, 900, 9, 300, PictureForm::Rotated, -10000, -10000},
        {"a running turn is rotated", 3600, 0, 0, 300, PictureForm::Rotated, 120, 60},
        {"a full turn is not", 3600, 3600, 0, 300, PictureForm::Unrotated, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p = ImagePicture();
        p.angle = c.angle;
        p.fromAngle = c.fromAngle;
        p.anchor = p.fromAnchor = c.anchor;
        PictureView view = View();
        view.dataVersion = c.version;
        const PicturePlacement placed = PlacePicture(p, view);
        EXPECT_EQ(placed.form, c.form);
        // The centre is checked only for rotated forms.
        if (c.form == PictureForm::Rotated) {
            EXPECT_DOUBLE_EQ(placed.centreX, c.centreX);
            EXPECT_DOUBLE_EQ(placed.centreY, c.centreY);
        }
    }
}

TEST(PicturePlacement, CornersAreScaledAboutTheirCentroidAndRecordedInTheirOrder) {
    Picture p = ImagePicture();
    p.byCorners = true;
    p.cornerX = p.fromCornerX = {0, 100, 10, 90};
    p.cornerY = p.fromCornerY = {0, 0, 50, 50};
    PicturePlacement placed = PlacePicture(p, View());
    EXPECT_EQ(placed.form, PictureForm::Corners);
    // x of corners 1, 3, 2, 4, then y of 1, 2, 3, 4.
    EXPECT_EQ(p.drawnCorners, (std::array<double, 8>{0, 10, 100, 90, 0, 0, 50, 50}));

    // Centroid (50, 25); twice as wide about it.
    p.zoomX = p.fromZoomX = 200;
    // The centroid x is (0 + 100 + 10 + 90) ÷ 4 = 50, so doubling gives 50 + (0 − 50) × 2 = −50
    // and 50 + (100 − 50) × 2 = 150. The y values keep 0 and 50.
    placed = PlacePicture(p, View());
    EXPECT_EQ(placed.cornerX, (std::array<double, 4>{-50, 150, -30, 130}));
    EXPECT_EQ(placed.cornerY, (std::array<double, 4>{0, 0, 50, 50}));

    // Halfway through a move the corners stand halfway, in integers.
    p.zoomX = p.fromZoomX = 100;
    p.fromCornerX = {11, 111, 21, 101};
    p.remainingFrames = 1;
    p.durationFrames = 2;
    // Going from 11 to 0 with 1 of 2 frames left gives 5.5, kept as 5. Likewise 105.5, 15.5 and
    // 95.5 give 105, 15 and 95.
    placed = PlacePicture(p, View());
    EXPECT_EQ(placed.cornerX, (std::array<double, 4>{5, 105, 15, 95}));
}

TEST(PicturePlacement, MapFollowingSubtractsTheScrollAndWrapsTwiceOnLoopingMaps) {
    struct Case {
        const char* name;
        double x;
        bool loop;
        double left;
        int32_t loopOffset;
    };
    // Screen 64 wide, map 2 tiles of 16: m = 16, threshold −16; the scroll is 100 pixels.
    const Case cases[] = {
        {"no loop", 10, false, -90, 0},        {"far left: two moves right", 10, true, -26, 64},
        {"left, one move", 80, true, 12, 32},  {"far right: two moves left", 200, true, 36, -64},
        {"on screen stays", 120, true, 20, 0},
    };
    // Without looping, x = 10 less the 100-pixel scroll is −90. Looping moves the box 32 pixels
    // per wrap: −90 + 64 = −26, 80 − 100 + 32 = 12, and 200 − 100 − 64 = 36, while 120 − 100 = 20
    // stays. The total move is recorded as loopOffsetX.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p = ImagePicture();
        p.followsMap = true;
        p.x = p.fromX = c.x;
        // Preset to a nonzero value so the asserts show that PlacePicture overwrites the offset
        // rather than keeping it.
        p.loopOffsetX = 12345;
        PictureView view = View();
        view.scrollX = 400;
        view.scrollY = 41; // 10 pixels, the quarter dropped
        view.mapWidth = 2;
        view.mapHeight = 100;
        view.loopX = c.loop;
        PlacePicture(p, view);
        EXPECT_EQ(p.drawnRect[0], c.left);
        EXPECT_EQ(p.drawnRect[1], c.left + 40);
        // The top is 50 less the 10-pixel scroll.
        EXPECT_EQ(p.drawnRect[2], 40);
        EXPECT_EQ(p.loopOffsetX, c.loopOffset);
        EXPECT_EQ(p.loopOffsetY, 0);
    }
}

TEST(PicturePlacement, CentreZoomAndShiftMoveTheFinalEdges) {
    Picture p = ImagePicture();
    p.x = p.fromX = 40;
    p.y = p.fromY = 20;
    p.centerZoom = 200;
    p.zoomCenterX = 32;
    p.zoomCenterY = 24;
    p.shiftX = 3;
    p.shiftY = -2;
    // The box is 40..80 by 20..40. About (32, 24) at 200 %, the left edge becomes 40 + (40 − 32) =
    // 48 and the top becomes 20 + (20 − 24) = 16.
    PlacePicture(p, View());
    // e + (e − c) × (200 − 100) ÷ 100 + shift.
    EXPECT_EQ(p.drawnRect, Rect({48 + 3, 128 + 3, 16 - 2, 56 - 2}));
}

TEST(PicturePlacement, WhatIsNotDrawn) {
    struct Case {
        const char* name;
        void (*change)(Picture&);
        bool visible;
    };
    // Each case starts from a 40 × 20 box at (10, 10) on the 64 × 48 screen. At x = −41 the right
    // edge is −1, fully off, while at −40 it is 0 and the box is kept. At y = −25 the bottom is −5
    // and the box is drawn, but at −31 it is −11 and culled. At x = 65 the left edge lies past the
    // 64-pixel width.
    const Case cases[] = {
        {"a plain picture", [](Picture&) {}, true},
        {"erased", [](Picture& p) { p.erased = true; }, false},
        {"not loaded", [](Picture& p) { p.notLoaded = true; }, false},
        {"no cells", [](Picture& p) { p.cells.clear(); }, false},
        {"pattern 0", [](Picture& p) { p.pattern = 0; }, false},
        {"pattern beyond the cells shows the last", [](Picture& p) { p.pattern = 9; }, true},
        {"opacity 0 at both ends", [](Picture& p) { p.opacity = p.fromOpacity = 0; }, false},
        {"entirely left", [](Picture& p) { p.x = p.fromX = -41; }, false},
        {"right edge at 0 is not left of the screen", [](Picture& p) { p.x = p.fromX = -40; },
         true},
        {"bottom between -10 and 0 still drawn", [](Picture& p) { p.y = p.fromY = -25; }, true},
        {"bottom below -10", [](Picture& p) { p.y = p.fromY = -31; }, false},
        {"beyond the right", [](Picture& p) { p.x = p.fromX = 65; }, false},
        {"rotated pictures are never culled",
         [](Picture& p) {
             p.x = p.fromX = 500;
             p.angle = p.fromAngle = 450;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p = ImagePicture();
        p.x = p.fromX = 10;
        p.y = p.fromY = 10;
        c.change(p);
        EXPECT_EQ(PlacePicture(p, View()).visible, c.visible);
    }

    Picture hidden = ImagePicture();
    hidden.opacity = hidden.fromOpacity = 0;
    PlacePicture(hidden, View());
    EXPECT_EQ(hidden.drawnRect, Rect({100, 140, 50, 70})) << "the rectangle is kept all the same";

    Picture pattern = ImagePicture();
    pattern.cells = {7, 8, 9};
    pattern.pattern = 9;
    // Pattern 9 with three cells gives cell 3, the last.
    EXPECT_EQ(PlacePicture(pattern, View()).cell, 3);
}

TEST(PicturePlacement, ToneCapsAndBrightnessOfBothPasses) {
    const std::array<int16_t, 3> tone{-100, 0, 50};
    // A tone of −100 caps its channel at 155, and the positive 50 leaves 255. With 305 instead of
    // 306, or with 0 as the first argument, nothing is capped.
    EXPECT_EQ(PictureToneCaps(-1, 306, tone), (std::array<int32_t, 3>{155, 255, 255}));
    EXPECT_EQ(PictureToneCaps(-1, 305, tone), (std::array<int32_t, 3>{255, 255, 255}));
    EXPECT_EQ(PictureToneCaps(0, 306, tone), (std::array<int32_t, 3>{255, 255, 255}));

    Picture p = ImagePicture();
    const std::array<int32_t, 3> full{255, 255, 255};
    // 200 % on every channel: full brightness, then the same added again.
    p.colorR = p.colorG = p.colorB = 255;
    p.fromColorR = p.fromColorG = p.fromColorB = 255;
    PicturePlacement placed = PlacePicture(p, View());
    EXPECT_EQ(PictureBrightness(p, placed, full), full);
    EXPECT_TRUE(PictureNeedsSecondPass(p, placed));
    EXPECT_EQ(PictureSecondPassBrightness(p, placed), full);

    // 50 % red, neutral green, 0 % blue, under the capped red tone: drawn once.
    p.colorR = p.fromColorR = -127;
    p.colorG = p.fromColorG = 0;
    p.colorB = p.fromColorB = -254;
    placed = PlacePicture(p, View());
    // Red at half under the 155 cap gives 128 × 155 ÷ 255, and blue at 0 % is expected as 1, not
    // 0.
    EXPECT_EQ(PictureBrightness(p, placed, {155, 255, 255}),
              (std::array<int32_t, 3>{128 * 155 / 255, 255, 1}));
    EXPECT_FALSE(PictureNeedsSecondPass(p, placed));

    // One channel above 100 % at the start only is enough for a second pass.
    p.fromColorG = 10;
    EXPECT_TRUE(PictureNeedsSecondPass(p, PlacePicture(p, View())));
}

TEST(PicturePlacement, OpacityOfTheDrawAndOfAFadingErase) {
    Picture p = ImagePicture();
    p.opacity = 200;
    p.fromOpacity = 0;
    p.remainingFrames = 10;
    p.durationFrames = 20;
    // Opacity from 0 to 200 with 10 of 20 frames left gives 200 × 10 ÷ 20 = 100.
    EXPECT_EQ(PictureDrawOpacity(p, PlacePicture(p, View())), 100);

    // An erase fades from the opacity to 0 and freezes a running move.
    p.fromOpacity = 200;
    p.erasing = true;
    p.fromX = 0;
    PicturePlacement placed = PlacePicture(p, View());
    EXPECT_EQ(PictureDrawOpacity(p, placed), 100);
    // The left edge stays at x = 100, not at 50, which is halfway from fromX = 0.
    EXPECT_EQ(p.drawnRect[0], 100);
}

// The factor 2.55 is a little below 2.55 in binary, so a full offset works out at 254, as in the
// colour adjustments of the show command.
TEST(PicturePlacement, ColourEffectsGiveTheirOffsets) {
    // Packed effect colours: each channel 0..200, 100 neutral.
    const int32_t redUpBlueDown = 200 * 65536 + 100 * 256 + 0;
    struct Case {
        const char* name;
        void (*set)(Picture&);
        std::array<int32_t, 3> offsets;
    };
    // Colours pack as red × 65536 + green × 256 + blue. A fading flash halfway and a rising flash
    // at its middle frame both give the full offset. A tint with no frames has reached its colour,
    // and a back-and-forth cycle starts at twice the full offset, 509.
    const Case cases[] = {
        {"fading flash halfway",
         [](Picture& p) {
             p.fadeFlashColor = redUpBlueDown;
             p.fadeFlashFrames = 10;
             p.fadeFlashRemaining = 5;
         },
         {254, 0, -254}},
        {"rising flash at its peak",
         [](Picture& p) {
             p.riseFlashColor = redUpBlueDown;
             p.riseFlashFrames = 10;
             p.riseFlashRemaining = 5;
         },
         {254, 0, -254}},
        // (5 − |8 − 5|) ÷ 5 = 0.4 of 254.99….
        {"rising flash on its way",
         [](Picture& p) {
             p.riseFlashColor = redUpBlueDown;
             p.riseFlashFrames = 10;
             p.riseFlashRemaining = 8;
         },
         {101, 0, -101}},
        // (50 − 50 × 5 ÷ 10) × 5.1 = 127.5.
        {"tint halfway from neutral to 150 %",
         [](Picture& p) {
             p.tint = 150 * 65536 + 100 * 256 + 100;
             p.tintFrames = 10;
             p.tintRemaining = 5;
         },
         {127, 0, 0}},
        {"tint reached", [](Picture& p) { p.tint = 150 * 65536 + 100 * 256 + 50; }, {254, 0, -254}},
        {"cycle back and forth at its start",
         [](Picture& p) {
             p.cycleColor = redUpBlueDown;
             p.cyclePeriod = 10;
             p.cycleCounter = 0;
         },
         {509, 0, -509}},
        {"sawtooth cycle at 3 of 10",
         [](Picture& p) {
             p.cycleColor = redUpBlueDown;
             p.cyclePeriod = 10;
             p.cycleCounter = 3;
             p.cycleMode = 1;
         },
         {356, 0, -356}},
        // Half of one frame is 0 frames; such a flash peaks at once instead of dividing by 0.
        {"rising flash of one frame",
         [](Picture& p) {
             p.riseFlashColor = redUpBlueDown;
             p.riseFlashFrames = 1;
             p.riseFlashRemaining = 1;
         },
         {254, 0, -254}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        c.set(p);
        EXPECT_EQ(PictureColourOffsets(p), c.offsets);
    }
}

TEST(PicturePlacement, ShiftShakeAndCentreZoomNow) {
    Picture p;
    p.shiftX = 10;
    p.shiftFrames = 10;
    p.shiftRemaining = 5;
    p.shakeX = 8;
    p.shakeY = -4;
    p.shakePeriod = 4;
    p.shakePhase = 2;
    p.shakeCount = 1;
    // A shift of 10 over 10 frames with 5 left gives 5. The shake adds half its amplitude, 4 on x
    // and −2 on y, at phase 2 of period 4 with an odd count.
    PictureShift s = PictureShiftNow(p);
    EXPECT_FLOAT_EQ(s.x, 5 + 4);
    EXPECT_FLOAT_EQ(s.y, -2);
    // On the way back, and the other way on an even count.
    p.shakePhase = 7;
    p.shakeCount = 2;
    s = PictureShiftNow(p);
    EXPECT_FLOAT_EQ(s.x, 5 - 2);
    EXPECT_FLOAT_EQ(s.y, 1);

    Picture z;
    EXPECT_EQ(PictureCentreZoomNow(z).zoom, 100);
    z.centerZoom = 300;
    z.zoomCenterX = 10;
    z.fromZoomCenterX = 10;
    z.centerZoomFrames = 4;
    z.centerZoomRemaining = 1;
    // 250 is 300 − 200 × 1 ÷ 4, as if coming from 100 over 4 frames with 1 left. The centre stays
    // at 10 because both of its ends are 10.
    EXPECT_EQ(PictureCentreZoomNow(z).zoom, 250);
    EXPECT_EQ(PictureCentreZoomNow(z).x, 10);
}

} // namespace
