// Pictures drawn by DrawPicture on the real renderer, compared with images worked out from the
// fixture: an 8 × 4 image of four coloured quarters, placed by the anchor, zoom and angle
// arithmetic, coloured by the brightness and blend formulas.

#include "picture/picture_drawing.h"
#include "picture/picture_effects.h"
#include "picture/picture_update.h"
#include "picture_fixture.h"
#include "platform/image/image_filter.h"
#include "shell/main_window.h"

#include <cmath>
#include <optional>

namespace {

constexpr Pixel kTopLeft = Rgb(200, 40, 40);
constexpr Pixel kTopRight = Rgb(40, 200, 40);
constexpr Pixel kBottomLeft = Rgb(40, 40, 200);
constexpr Pixel kBottomRight = Rgb(200, 200, 40);
constexpr int kImageWidth = 8;
constexpr int kImageHeight = 4;

Pixel QuarterColour(int x, int y) {
    if (y < kImageHeight / 2) {
        return x < kImageWidth / 2 ? kTopLeft : kTopRight;
    }
    return x < kImageWidth / 2 ? kBottomLeft : kBottomRight;
}

// What a screen should show: a colour per pixel, or none where the test does not look (pixels
// on an edge, where the rasteriser may go either way).
struct Expected {
    std::vector<std::optional<Pixel>> pixels =
        std::vector<std::optional<Pixel>>(64 * 48, Pixel{0, 0, 0, 255});
    std::optional<Pixel>& At(int x, int y) { return pixels[static_cast<size_t>(y * 64 + x)]; }
};

// Where a point of the screen lies in the image, as fractions 0..1 across and down; none outside.
using ImagePoint = std::optional<std::pair<double, double>>;

// Every pixel whose centre maps into the image gets the texel there; pixels whose centre lies
// within a tenth of a pixel of a texel border or the edge of the drawing are not compared.
template <typename Map> Expected Paint(Map toImage, Pixel background = Rgb(0, 0, 0)) {
    Expected expected;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            expected.At(x, y) = background;
            const ImagePoint point = toImage(x + 0.5, y + 0.5);
            if (!point) {
                continue;
            }
            const double u = point->first * kImageWidth;
            const double v = point->second * kImageHeight;
            const auto nearBorder = [](double t) { return std::abs(t - std::round(t)) < 0.1; };
            if (nearBorder(u) || nearBorder(v)) {
                expected.At(x, y) = std::nullopt;
                continue;
            }
            if (u < 0 || v < 0 || u > kImageWidth || v > kImageHeight) {
                continue;
            }
            expected.At(x, y) = QuarterColour(static_cast<int>(u), static_cast<int>(v));
        }
    }
    return expected;
}

// The image stretched onto the box; a box turned the other way mirrors it.
Expected Stretched(double left, double top, double right, double bottom) {
    return Paint([=](double x, double y) -> ImagePoint {
        const double u = (x - left) / (right - left);
        const double v = (y - top) / (bottom - top);
        if (u < 0 || u > 1 || v < 0 || v > 1) {
            return std::nullopt;
        }
        return std::pair{u, v};
    });
}

// The image's centre at (cx, cy), zoomed and turned clockwise by the angle in tenths of a degree.
Expected Turned(double cx, double cy, double zoom, int tenths) {
    const double a = tenths * 3.1415926535 / 1800.0;
    return Paint([=](double x, double y) -> ImagePoint {
        const double dx = x - cx;
        const double dy = y - cy;
        const double lx = (dx * std::cos(a) + dy * std::sin(a)) * 100.0 / zoom;
        const double ly = (-dx * std::sin(a) + dy * std::cos(a)) * 100.0 / zoom;
        const double u = (lx + kImageWidth / 2.0) / kImageWidth;
        const double v = (ly + kImageHeight / 2.0) / kImageHeight;
        if (u < 0 || u > 1 || v < 0 || v > 1) {
            return std::nullopt;
        }
        return std::pair{u, v};
    });
}

struct Point {
    double x;
    double y;
};

// The image drawn onto four points as the triangles (1, 2, 4) and (2, 3, 4) of the quad's
// top-left, top-right, bottom-right and bottom-left points; the second triangle drawn over the
// first.
Expected Quad(Point p1, Point p2, Point p3, Point p4) {
    struct Tri {
        Point a, b, c;
        std::pair<double, double> ta, tb, tc;
    };
    const Tri tris[] = {{p2, p3, p4, {1, 0}, {1, 1}, {0, 1}}, {p1, p2, p4, {0, 0}, {1, 0}, {0, 1}}};
    return Paint([=](double x, double y) -> ImagePoint {
        for (const Tri& t : tris) {
            const double d = (t.b.y - t.c.y) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.y - t.c.y);
            const double wa = ((t.b.y - t.c.y) * (x - t.c.x) + (t.c.x - t.b.x) * (y - t.c.y)) / d;
            const double wb = ((t.c.y - t.a.y) * (x - t.c.x) + (t.a.x - t.c.x) * (y - t.c.y)) / d;
            const double wc = 1 - wa - wb;
            const double margin = -0.05;
            if (wa < margin || wb < margin || wc < margin) {
                continue;
            }
            if (wa < 0.05 || wb < 0.05 || wc < 0.05) {
                return std::pair{-1.0, -1.0}; // on an edge: not compared
            }
            return std::pair{wa * t.ta.first + wb * t.tb.first + wc * t.tc.first,
                             wa * t.ta.second + wb * t.tb.second + wc * t.tc.second};
        }
        return std::nullopt;
    });
}

class PictureDrawingTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        SetMainWindow(window.get(), screen.get());
        ctx().shell.TileSize = 16;
        SetDataVersion(300);
        image = MakeImage(kImageWidth, kImageHeight, QuarterColour);
    }
    void TearDown() override {
        SetMainWindow(nullptr, nullptr);
        PictureTest::TearDown();
    }

    static void SetDataVersion(int version) {
        ctx().basicSettings.shorts[15] = static_cast<int16_t>(version);
    }

    int MakeImage(int width, int height, Pixel (*colour)(int, int)) {
        platform::RgbaImage pixels = writer::SolidImage(width, height, 0, 0, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Pixel p = colour(x, y);
                writer::SetPixel(pixels, x, y, p[0], p[1], p[2], p[3]);
            }
        }
        return renderer->CreateImageFromPixels(pixels);
    }

    // The fixture image as a shown picture: opaque, no transition, top-left at (x, y).
    Picture ImagePicture(double x, double y) const {
        Picture p;
        p.number = 1;
        p.notLoaded = false;
        p.image = image;
        p.cells = {image};
        p.width = p.fromWidth = kImageWidth;
        p.height = p.fromHeight = kImageHeight;
        p.imageWidth = kImageWidth;
        p.imageHeight = kImageHeight;
        p.x = p.fromX = x;
        p.y = p.fromY = y;
        p.opacity = p.fromOpacity = 255;
        return p;
    }

    platform::RgbaImage Draw(Picture& picture, Pixel background = Rgb(0, 0, 0)) {
        renderer->SetDrawTarget(platform::BackScreen);
        screen->ClearDrawTarget({background[0], background[1], background[2]});
        DrawPicture(picture, 1);
        return screen->ReadPixels();
    }

    static testing::AssertionResult Matches(const platform::RgbaImage& shown,
                                            const Expected& expected, int tolerance = 1) {
        int compared = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                const auto& want = expected.pixels[static_cast<size_t>(y * 64 + x)];
                if (!want) {
                    continue;
                }
                ++compared;
                if (auto near = Near(shown.At(x, y), *want, tolerance); !near) {
                    return near << " at (" << x << ", " << y << ")";
                }
            }
        }
        return testing::AssertionSuccess() << compared << " pixels compared";
    }

    int image = -1;
};

TEST_F(PictureDrawingTest, EveryAnchorPutsItsPointAtThePosition) {
    struct Case {
        int16_t anchor;
        double left, top;
    };
    // The picture zoomed 200 % (16 × 8) with its anchor at (30, 20).
    const Case cases[] = {{0, 30, 20}, {1, 22, 16}, {2, 30, 12}, {3, 14, 20}, {4, 14, 12},
                          {5, 22, 20}, {6, 22, 12}, {7, 22, 20}, {15, 22, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        Picture p = ImagePicture(30, 20);
        p.anchor = p.fromAnchor = c.anchor;
        p.zoomX = p.fromZoomX = p.zoomY = p.fromZoomY = 200;
        EXPECT_TRUE(Matches(Draw(p), Stretched(c.left, c.top, c.left + 16, c.top + 8)));
    }
}

TEST_F(PictureDrawingTest, ZoomMirrorAndATransitionHalfway) {
    Picture p = ImagePicture(10, 10);
    p.zoomX = p.fromZoomX = 300;
    p.zoomY = p.fromZoomY = 200;
    EXPECT_TRUE(Matches(Draw(p), Stretched(10, 10, 34, 18)));

    // A negative zoom mirrors about the anchor.
    p.zoomX = p.fromZoomX = -200;
    p.zoomY = p.fromZoomY = 200;
    EXPECT_TRUE(Matches(Draw(p), Stretched(10, 10, -6, 18)));
    p.zoomX = p.fromZoomX = 200;
    p.zoomY = p.fromZoomY = -200;
    EXPECT_TRUE(Matches(Draw(p), Stretched(10, 10, 26, 2)));

    // Halfway from (0, 0) at 100 % to (20, 20) at 300 %.
    p = ImagePicture(20, 20);
    p.fromX = p.fromY = 0;
    p.zoomX = p.zoomY = 300;
    p.remainingFrames = 5;
    p.durationFrames = 10;
    EXPECT_TRUE(Matches(Draw(p), Stretched(10, 10, 26, 18)));
}

// A picture with the pixel filter is drawn by nearest pixel in a smoothed frame too, and gives
// the frame its filter back for the pictures after it.
TEST_F(PictureDrawingTest, APixelFilterPictureIsSharpAndGivesBackTheFramesFilter) {
    for (const platform::DrawFilter chosen :
         {platform::DrawFilter::Nearest, platform::DrawFilter::Linear}) {
        SCOPED_TRACE(static_cast<int>(chosen));
        Picture p = ImagePicture(10, 10);
        p.zoomX = p.fromZoomX = p.zoomY = p.fromZoomY = 400;
        p.pixelFilter = 1;
        renderer->SetDrawFilter(chosen);
        EXPECT_TRUE(Matches(Draw(p), Stretched(10, 10, 42, 26)));
        EXPECT_EQ(static_cast<int>(renderer->GetDrawFilter()), static_cast<int>(chosen));
    }
}

TEST_F(PictureDrawingTest, RotationInBothDataVersions) {
    struct Case {
        const char* name;
        int version;
        int16_t anchor;
        int tenths;
        double zoom;
        double cx, cy;
    };
    const Case cases[] = {
        {"quarter turn about the centre", 300, 1, 900, 200, 32, 24},
        {"older data, the same picture", 229, 1, 900, 200, 32, 24},
        {"half turn, top-left anchor", 300, 0, 1800, 100, 32 + 4, 24 + 2},
        {"older data, top-left anchor", 200, 0, 1800, 100, 32 + 4, 24 + 2},
        // Older data draws anchors 5 and 6 half a box right of and above the centre.
        {"top-centre, new data", 300, 5, 1800, 200, 32, 24 + 4},
        {"top-centre, old data", 229, 5, 1800, 200, 32 + 8, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDataVersion(c.version);
        Picture p = ImagePicture(32, 24);
        p.anchor = p.fromAnchor = c.anchor;
        p.angle = p.fromAngle = c.tenths;
        p.zoomX = p.fromZoomX = p.zoomY = p.fromZoomY = c.zoom;
        EXPECT_TRUE(Matches(Draw(p), Turned(c.cx, c.cy, c.zoom, c.tenths)));
    }

    SetDataVersion(300);
    Picture hidden = ImagePicture(32, 24);
    hidden.anchor = hidden.fromAnchor = 9;
    hidden.angle = hidden.fromAngle = 900;
    EXPECT_TRUE(Matches(Draw(hidden), Paint([](double, double) -> ImagePoint { return {}; })))
        << "a turned picture with an anchor beyond the table is out of sight";
}

TEST_F(PictureDrawingTest, FourCornersAlsoCrossed) {
    Picture p = ImagePicture(0, 0);
    p.byCorners = true;
    // Corners: top-left, top-right, bottom-left, bottom-right of the image.
    p.cornerX = p.fromCornerX = {8, 40, 8, 40};
    p.cornerY = p.fromCornerY = {8, 8, 40, 40};
    EXPECT_TRUE(Matches(Draw(p), Quad({8, 8}, {40, 8}, {40, 40}, {8, 40})));

    p.cornerX = p.fromCornerX = {4, 56, 16, 44};
    p.cornerY = p.fromCornerY = {4, 10, 44, 36};
    EXPECT_TRUE(Matches(Draw(p), Quad({4, 4}, {56, 10}, {44, 36}, {16, 44})));

    // The bottom corners swapped: the quad crosses itself.
    p.cornerX = p.fromCornerX = {8, 40, 40, 8};
    p.cornerY = p.fromCornerY = {8, 8, 40, 40};
    EXPECT_TRUE(Matches(Draw(p), Quad({8, 8}, {40, 8}, {8, 40}, {40, 40})));
}

TEST_F(PictureDrawingTest, MapFollowingPicturesMoveWithTheScrollAndWrapOnLoopingMaps) {
    GameMap& map = ctx().gameMap;
    map.CameraX = 280;         // 70 pixels
    map.CameraY = 20;          // 5 pixels
    map.data.header.width = 2; // 32 pixels of 16-pixel tiles
    map.data.header.height = 100;
    map.LoopX = true;
    Picture p = ImagePicture(10, 25);
    p.followsMap = true;
    p.zoomX = p.fromZoomX = p.zoomY = p.fromZoomY = 200;
    // 10 − 70 = −60, below −(64 − 32) ÷ 2: moved right twice by the map's 32 pixels.
    EXPECT_TRUE(Matches(Draw(p), Stretched(4, 20, 20, 28)));
    EXPECT_EQ(p.loopOffsetX, 64);
}

TEST_F(PictureDrawingTest, ColourBrightnessToneCapsAndTheAdditivePass) {
    struct Case {
        const char* name;
        int32_t number;
        int version;
        std::array<int16_t, 3> tone;
        std::array<int32_t, 3> colour;
        Pixel expected;
    };
    // The fixture colour (200, 40, 40) of the top-left quarter, times the brightness ÷ 255, then
    // for colours above neutral the same again added with the colour as brightness.
    const Case cases[] = {
        {"neutral", 1, 306, {0, 0, 0}, {0, 0, 0}, Rgb(200, 40, 40)},
        // Red at 50 %: brightness 128.
        {"darker red", 1, 306, {0, 0, 0}, {-127, 0, 0}, Rgb(100, 40, 40)},
        // Green at 200 %: 40 + 40.
        {"brighter green", 1, 306, {0, 0, 0}, {0, 254, 0}, Rgb(200, 80, 40)},
        // Below the map with the tone at −100 red: red × 155 ÷ 255.
        {"tone cap", -1, 306, {-100, 0, 0}, {0, 0, 0}, Rgb(122, 40, 40)},
        {"no cap in older data", -1, 305, {-100, 0, 0}, {0, 0, 0}, Rgb(200, 40, 40)},
        {"no cap above the map", 1, 306, {-100, 0, 0}, {0, 0, 0}, Rgb(200, 40, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDataVersion(c.version);
        ctx().activeGameState.screen.ToneNow = c.tone;
        Picture p = ImagePicture(0, 0);
        p.number = c.number;
        p.colorR = p.fromColorR = c.colour[0];
        p.colorG = p.fromColorG = c.colour[1];
        p.colorB = p.fromColorB = c.colour[2];
        EXPECT_TRUE(Near(Draw(p).At(1, 1), c.expected, 2));
    }
}

TEST_F(PictureDrawingTest, EachPictureBlendModeGivesItsFormula) {
    const Pixel d = Rgb(100, 150, 200);
    const Pixel s = kTopLeft;
    const double a = 128.0 / 255.0;
    const auto channel = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
    };
    const auto mix = [&](auto f) {
        Pixel out{0, 0, 0, 255};
        for (size_t i = 0; i < 3; ++i) {
            out[i] = static_cast<uint8_t>(channel(f(s[i] / 255.0, d[i] / 255.0) * 255.0));
        }
        return out;
    };
    const Pixel expected[] = {
        mix([&](double sc, double dc) { return sc * a + dc * (1 - a); }),
        mix([&](double sc, double dc) { return dc + sc * a; }),
        mix([&](double sc, double dc) { return dc - sc * a; }),
        mix([&](double sc, double dc) { return dc * (sc * a + (1 - a)); }),
        mix([&](double sc, double dc) { return (1 - sc) * a + dc * (1 - a); }),
    };
    for (int32_t mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE(mode);
        Picture p = ImagePicture(0, 0);
        p.blendMode = mode;
        p.opacity = p.fromOpacity = 128;
        EXPECT_TRUE(Near(Draw(p, d).At(1, 1), expected[mode], 2));
    }
    Picture odd = ImagePicture(0, 0);
    odd.blendMode = 9;
    odd.opacity = odd.fromOpacity = 128;
    EXPECT_TRUE(Near(Draw(odd, d).At(1, 1), expected[0], 2)) << "a blend code beyond the table";
}

TEST_F(PictureDrawingTest, ErasingFadesAndNothingIsDrawnWithoutOpacityOrCells) {
    Picture p = ImagePicture(0, 0);
    p.erasing = true;
    p.opacity = p.fromOpacity = 200;
    p.remainingFrames = 10;
    p.durationFrames = 20;
    // Opacity 100 over black.
    EXPECT_TRUE(Near(Draw(p).At(1, 1), Rgb(78, 16, 16), 2));

    Picture clear = ImagePicture(0, 0);
    clear.opacity = clear.fromOpacity = 0;
    EXPECT_EQ(Draw(clear, Rgb(9, 9, 9)).At(1, 1), Rgb(9, 9, 9));
    Picture empty = ImagePicture(0, 0);
    empty.cells.clear();
    EXPECT_EQ(Draw(empty, Rgb(9, 9, 9)).At(1, 1), Rgb(9, 9, 9));
}

TEST_F(PictureDrawingTest, EffectsOfPositionZoomAndColourShowOnScreen) {
    struct Case {
        const char* name;
        int32_t code, p1, p2, p3, frames;
        Expected expected;
    };
    // The picture at (10, 10), 200 %: 16 × 8.
    const Case cases[] = {
        {"shift", 2, 5, -3, 0, 0, Stretched(15, 7, 31, 15)},
        // Count 1, period 4, phase 8: back at rest after a full swing.
        {"shake at its start", 3, 6, 0, 1, 4, Stretched(10, 10, 26, 18)},
        // Zoom 200 % about (10, 10).
        {"centre zoom", 4, 10, 10, 200, 0, Stretched(10, 10, 42, 26)},
        {"extra zoom", 12, 150, 100, 0, 0, Stretched(10, 10, 34, 18)},
        // Breathing at phase 2P, w = P − P: no change at its start.
        {"breathing at its start", 7, 50, 50, 0, 10, Stretched(10, 10, 26, 18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p = ImagePicture(10, 10);
        p.zoomX = p.fromZoomX = p.zoomY = p.fromZoomY = 200;
        ApplyPictureEffect(p, c.code, c.p1, c.p2, c.p3, c.frames);
        p.extraZoomActive = true;
        EXPECT_TRUE(Matches(Draw(p), c.expected));
    }
}

TEST_F(PictureDrawingTest, ColourEffectsBrightenAndDarkenTheDraw) {
    struct Case {
        const char* name;
        int32_t code, p1, p2, p3, frames;
        Pixel expected;
    };
    // Top-left quarter (200, 40, 40). A parameter of −100 takes 254 off the channel's
    // brightness; +100 adds an additive pass of brightness 254.
    const Case cases[] = {
        {"fading flash at its start", 0, -100, 100, 0, 10, Rgb(0, 80, 40)},
        {"tint reached at once", 1, -100, 0, 100, 0, Rgb(0, 40, 80)},
        {"rising flash starts dark", 17, 100, 0, 0, 10, Rgb(200, 40, 40)},
        {"colour cycle at its start", 5, 0, -50, 0, 10, Rgb(200, 20, 40)},
        {"reset", 25, 0, 0, 0, 0, Rgb(200, 40, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p = ImagePicture(0, 0);
        ApplyPictureEffect(p, c.code, c.p1, c.p2, c.p3, c.frames);
        EXPECT_TRUE(Near(Draw(p).At(1, 1), c.expected, 2));
    }
}

TEST_F(PictureDrawingTest, PatternAnimationShowsItsFirstCell) {
    const int a = SolidImage(4, 4, Rgb(10, 20, 30));
    const int b = SolidImage(4, 4, Rgb(90, 80, 70));
    Picture p = ImagePicture(0, 0);
    p.cells = {a, b};
    p.width = p.fromWidth = p.height = p.fromHeight = 4;
    EXPECT_EQ(Draw(p).At(1, 1), Rgb(10, 20, 30));
    ApplyPictureEffect(p, 8, 2, 1, 0, 5);
    EXPECT_EQ(Draw(p).At(1, 1), Rgb(90, 80, 70));
}

TEST_F(PictureDrawingTest, FilterImagesChangeOnlyTheirPicture) {
    const auto inverted = [](Pixel c) { return Rgb(255 - c[0], 255 - c[1], 255 - c[2]); };
    Picture p = ImagePicture(0, 0);
    Picture other = ImagePicture(0, 0);
    ApplyPictureEffect(p, 24, 0, 0, 0, 0); // inversion
    ASSERT_NE(p.filterImage, -1);
    EXPECT_NE(p.image, image) << "a private copy";
    EXPECT_TRUE(Near(Draw(p).At(1, 1), inverted(kTopLeft)));
    EXPECT_TRUE(Near(Draw(p).At(6, 3), inverted(kBottomRight)));
    EXPECT_TRUE(Near(Draw(other).At(1, 1), kTopLeft)) << "the shared image is untouched";

    // Levels: input 0..255, output 100..(300 → 255): 100 + c × 155 ÷ 255.
    Picture levels = ImagePicture(0, 0);
    ApplyPictureEffect(levels, 26, 0, 255, 100, 300);
    EXPECT_TRUE(Near(Draw(levels).At(1, 1), Rgb(222, 124, 124), 2));

    // The hue turned by 120 degrees: red becomes green.
    Picture hue = ImagePicture(0, 0);
    ApplyPictureEffect(hue, 21, 120, 0, 0, 0);
    EXPECT_TRUE(Near(Draw(hue).At(1, 1), Rgb(40, 200, 40), 2));
    Picture absolute = ImagePicture(0, 0);
    ApplyPictureEffect(absolute, 22, 240, 0, 0, 0);
    EXPECT_TRUE(Near(Draw(absolute).At(1, 1), Rgb(40, 40, 200), 2));

    // Dropping the filters puts the shared image back.
    ApplyPictureEffect(p, 27, 0, 0, 0, 0);
    EXPECT_EQ(p.filterImage, -1);
    EXPECT_EQ(p.image, image);
    EXPECT_TRUE(p.filters.empty());
    EXPECT_TRUE(Near(Draw(p).At(1, 1), kTopLeft));
}

TEST_F(PictureDrawingTest, BlurSpreadsAnEdgeByItsKernel) {
    // A sharp edge between black (left half) and white (right half) in a 16 × 4 image.
    const int edge =
        MakeImage(16, 4, [](int x, int) { return x < 8 ? Rgb(0, 0, 0) : Rgb(255, 255, 255); });
    Picture p = ImagePicture(0, 0);
    p.image = edge;
    p.cells = {edge};
    p.width = p.fromWidth = p.imageWidth = 16;
    ApplyPictureEffect(p, 23, 2, 0, 0, 0); // strength 2: width 8, parameter 2 × 3 × 10 = 60
    const auto weights = platform::GaussianWeights({8, 60});
    ASSERT_FALSE(weights.empty());
    // Pixel 8 (the first white one) sees white at taps 0..+4 and black at −1..−4.
    double white = weights[0];
    for (size_t k = 1; k < weights.size(); ++k) {
        white += weights[k];
    }
    const auto shown = Draw(p);
    EXPECT_NEAR(shown.At(8, 1)[0], 255.0 * white, 2.0);
    EXPECT_NEAR(shown.At(7, 1)[0], 255.0 * (1.0 - white), 2.0);
}

} // namespace

namespace {

TEST_F(PictureDrawingTest, DegenerateSizesDrawNothingAndAllocateNothing) {
    // Cells of no size (a failed cut gives handle -1) and a picture of no size.
    Picture empty = ImagePicture(10, 10);
    empty.cells = {-1};
    empty.width = empty.fromWidth = empty.height = empty.fromHeight = 0;
    EXPECT_EQ(Draw(empty, Rgb(9, 9, 9)).At(10, 10), Rgb(9, 9, 9));

    // A filter on a picture claiming a billion divisions: its private copy gets no cells.
    Picture huge = ImagePicture(0, 0);
    huge.divisionsX = huge.divisionsY = 1000000000;
    ApplyPictureEffect(huge, 24, 0, 0, 0, 0);
    EXPECT_TRUE(huge.cells.empty());
    EXPECT_EQ(Draw(huge, Rgb(9, 9, 9)).At(1, 1), Rgb(9, 9, 9));
    ApplyPictureEffect(huge, 27, 0, 0, 0, 0);
    EXPECT_EQ(huge.cells, std::vector<int32_t>{image})
        << "dropping the filter gives the cells back";

    // Effect periods of 0 divide by nothing.
    Picture odd = ImagePicture(0, 0);
    odd.shakeCount = 3;
    odd.shakePeriod = 0;
    odd.riseFlashColor = 100 * 65536 + 100 * 256 + 100; // neutral
    odd.riseFlashRemaining = 1;
    odd.riseFlashFrames = 0;
    odd.breathPeriod = 0;
    odd.cyclePeriod = 0;
    EXPECT_TRUE(Near(Draw(odd).At(1, 1), kTopLeft, 2));
}

// The fixture colour of one channel under the alpha blend at an opacity, over black.
int Faded(int channel, int opacity) {
    return channel * opacity / 255;
}

TEST_F(PictureDrawingTest, TheSawtoothColourCycleRestartsEachPeriod) {
    // Red at c = -100 / 2 + 100 = 50 over a period of 10: e = trunc(-50 × 5.1 × (10 − n) ÷ 10)
    // takes off the brightness, so red shows 200 × (255 + e) ÷ 255.
    Picture p = ImagePicture(0, 0);
    ApplyPictureEffect(p, 6, -100, 0, 0, 10);
    for (int updates = 0; updates <= 13; ++updates) {
        SCOPED_TRACE(updates);
        const int n = updates % 10;
        const int e = static_cast<int>((50 - 100) * 2.55 * 2 * (10 - n) / 10);
        EXPECT_TRUE(Near(Draw(p).At(1, 1), Rgb(200 * (255 + e) / 255, 40, 40), 2));
        UpdatePicture(p);
    }
}

TEST_F(PictureDrawingTest, PatternAnimationLoopsOrGoesThereAndBack) {
    const Pixel colours[] = {Rgb(10, 20, 30), Rgb(90, 80, 70), Rgb(160, 170, 180)};
    struct Case {
        const char* name;
        int32_t code;
        std::vector<int> patterns;
    };
    const Case cases[] = {
        {"loop", 9, {1, 2, 3, 1, 2, 3, 1}},
        {"there and back", 10, {1, 2, 3, 2, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p = ImagePicture(0, 0);
        p.cells.clear();
        for (const Pixel& colour : colours) {
            p.cells.push_back(SolidImage(4, 4, colour));
        }
        p.width = p.fromWidth = p.height = p.fromHeight = 4;
        ApplyPictureEffect(p, c.code, 1, 3, 0, 1);
        for (size_t frame = 0; frame < c.patterns.size(); ++frame) {
            SCOPED_TRACE(frame);
            EXPECT_EQ(Draw(p).At(1, 1), colours[c.patterns[frame] - 1]);
            UpdatePicture(p);
        }
    }
}

TEST_F(PictureDrawingTest, AxisShiftMovesAlongThePicturesOwnAxes) {
    struct Case {
        const char* name;
        int32_t angle, zoom, shiftX, shiftY;
        Expected expected;
    };
    // dx = trunc((cos a × ax × zx + sin(−a) × ay × zy) ÷ 100), dy = trunc((sin a × ax × zx +
    // cos a × ay × zy) ÷ 100), with the picture's top-left at (10, 10).
    const Case cases[] = {
        {"unturned at 200 %", 0, 200, 5, 3, Stretched(20, 16, 36, 24)},
        // Turned a quarter clockwise, its own x axis points down the screen.
        {"turned 90 degrees", 900, 100, 8, 0, Turned(14, 12 + 8, 100, 900)},
        {"turned 90 degrees, y axis", 900, 100, 0, 6, Turned(14 - 6, 12, 100, 900)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p = ImagePicture(10, 10);
        p.zoomX = p.fromZoomX = p.zoomY = p.fromZoomY = c.zoom;
        p.angle = p.fromAngle = c.angle;
        ApplyPictureEffect(p, 11, c.shiftX, c.shiftY, 0, 0);
        UpdatePicture(p);
        EXPECT_TRUE(Matches(Draw(p), c.expected));
    }
}

TEST_F(PictureDrawingTest, ExtraAngleAndOpacityAddToTheShownValues) {
    // A 90° turn over 10 frames: after 5 updates 900 − 900 × 5 ÷ 10 = 450.
    Picture turning = ImagePicture(10, 10);
    ApplyPictureEffect(turning, 13, 900, 0, 0, 10);
    for (int frame = 0; frame < 5; ++frame) {
        UpdatePicture(turning);
    }
    EXPECT_TRUE(Matches(Draw(turning), Turned(14, 12, 100, 450)));
    for (int frame = 0; frame < 5; ++frame) {
        UpdatePicture(turning);
    }
    EXPECT_TRUE(Matches(Draw(turning), Turned(14, 12, 100, 900)));

    struct Case {
        int32_t extra, frames, updates, opacity;
    };
    const Case cases[] = {
        {-128, 0, 1, 255 - 128},
        // −128 − (−128 − 0) × 2 ÷ 4 = −64.
        {-128, 4, 2, 255 - 64},
        // Nothing is drawn at an opacity below 1.
        {-300, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        Picture p = ImagePicture(0, 0);
        ApplyPictureEffect(p, 14, c.extra, 0, 0, c.frames);
        for (int frame = 0; frame < c.updates; ++frame) {
            UpdatePicture(p);
        }
        const int o = std::max(c.opacity, 0);
        EXPECT_TRUE(Near(Draw(p).At(1, 1), Rgb(Faded(200, o), Faded(40, o), Faded(40, o)), 2));
    }
}

} // namespace
