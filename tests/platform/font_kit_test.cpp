// Font handles on the FreeType engine with the system's faces (DejaVu, IPA). Expected glyphs and
// advances come from FreeType itself, loading the same face file directly.

#include "data/temp_folder.h"
#include "platform/font/font_engine.h"
#include "platform/font/font_kit.h"
#include "renderer_fixture.h"
#include "sample_font.h"
#include "writer/scrambled_file_writer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Color;

// Pixel size of every handle here and of each FreeType reference render, so both rasterise alike;
// checks such as Size / 4 scale with it.
constexpr int Size = 24;
constexpr Color White{255, 255, 255};
constexpr Color Red{255, 0, 0};

// A glyph as FreeType renders it on its own.
struct ReferenceGlyph {
    int width = 0;
    int height = 0;
    int left = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
    // Coverage is stored row after row, width bytes per row with no padding; x and y must lie
    // inside the bitmap.
    int At(int x, int y) const { return coverage[static_cast<size_t>(y * width + x)]; }
};

// Gives "family/style" for the first face in the file, such as "DejaVu Sans/Book", or an empty
// string if FreeType cannot open it; a library is created and freed on each call.
std::string FamilyOfFile(const std::string& file) {
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    std::string family;
    if (FT_New_Face(library, file.c_str(), 0, &face) == 0) {
        family = std::string(face->family_name) + "/" + face->style_name;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return family;
}

// Renders the character at the given pixel size in grey or one-bit mode and copies the bitmap to
// one byte per pixel. If the face cannot be opened, the glyph keeps width 0, which callers assert
// against.
ReferenceGlyph RenderWithFreeType(const std::string& file, char32_t character, int size,
                                  bool antialiased) {
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    ReferenceGlyph glyph;
    if (FT_New_Face(library, file.c_str(), 0, &face) == 0) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        FT_Load_Char(face, character,
                     FT_LOAD_DEFAULT | (antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO));
        FT_Render_Glyph(face->glyph, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO);
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.left = face->glyph->bitmap_left;
        // advance.x is in 26.6 fixed point: adding 32 before shifting by 6 rounds to the nearest
        // pixel, so 1000 units (15.625 pixels) become 1032 >> 6 = 16.
        glyph.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                // Rows are reached through pitch, the byte length of a buffer row, which may be
                // more than the width.
                const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
                const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
                // One-bit bitmaps pack eight pixels per byte, highest bit first: pixel 10 is mask
                // 0x80 >> 2 = 0x20 in byte 1, and a set bit becomes full coverage 255.
                const int value = mono ? ((row[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0) : row[x];
                glyph.coverage.push_back(static_cast<uint8_t>(value));
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return glyph;
}

struct LitBox {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    bool Empty() const { return right < left; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// The box around every pixel that is not black.
LitBox LitPixels(const platform::RgbaImage& image) {
    // Starting left and top at the image size and right and bottom at -1 leaves the box empty
    // (right < left) when no pixel is lit; each lit pixel only widens it.
    LitBox box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = image.At(x, y);
            if (p[0] != 0 || p[1] != 0 || p[2] != 0) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

// The drawn glyph is aligned by its ink, so this gives the first row of nonzero coverage, or -1
// for a blank bitmap.
int FirstLitRow(const ReferenceGlyph& glyph) {
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            if (glyph.At(x, y) != 0) {
                return y;
            }
        }
    }
    return -1;
}

class FontKitTest : public RendererTest {
protected:
    // Nothing is set up if the renderer fixture failed. The font engine and Japanese language are
    // set before any handle is made, and the screen is cleared to black so LitPixels sees only
    // drawn text.
    void SetUp() override {
        RendererTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        platform::InstallFontEngine(nullptr);
        platform::SetFontLanguage("ja");
        screen->ClearDrawTarget({0, 0, 0});
    }
    void TearDown() override {
        platform::DeleteAllFonts();
        RendererTest::TearDown();
    }

    // Returns the handle even when it is not positive, after recording the failure, so callers
    // carry on; the -1 and false arguments pass unchanged to CreateFontHandle.
    static int MakeFont(const std::string& face, int type, int edge = 0, int thickness = 5) {
        const int handle =
            platform::CreateFontHandle(face, Size, thickness, type, -1, edge, false, -1);
        EXPECT_GT(handle, 0) << face;
        return handle;
    }

    // Draws the character in white at (penX, 8) and checks every pixel of the screen against
    // FreeType's bitmap: the bitmap where FreeType puts it across, at the row where the drawn
    // glyph starts, and black elsewhere.
    void ExpectGlyphAsFreeTypeDraws(int handle, const std::string& text, char32_t character,
                                    bool antialiased) {
        const int penX = 12;
        ASSERT_EQ(platform::DrawTextWithFont(*renderer, penX, 8, text, White, handle, White), 0);
        const auto pixels = screen->ReadPixels();
        const ReferenceGlyph glyph =
            RenderWithFreeType(platform::FontFaceFile(handle), character, Size, antialiased);
        ASSERT_GT(glyph.width, 0);
        const LitBox lit = LitPixels(pixels);
        ASSERT_FALSE(lit.Empty());
        // The vertical place is read from the drawing: the first lit screen row minus the glyph's
        // first lit row gives where bitmap row 0 lies, so a lit top of 14 and a first lit row of 2
        // put it at 12.
        const int top = lit.top - FirstLitRow(glyph);
        // The glyph lies about its cell, which starts at y = 8 and is Size pixels high (tall
        // glyphs such as the replacement character rise a little above the face's ascent).
        EXPECT_GE(top + FirstLitRow(glyph), 8 - Size / 4);
        EXPECT_LE(top + glyph.height, 8 + Size + Size / 4);
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                // Across, the bitmap starts at the pen plus FreeType's left bearing: pen 12 and
                // bitmap_left 1 put its column 0 at x 13.
                const int gx = x - (penX + glyph.left);
                const int gy = y - top;
                const bool inside = gx >= 0 && gy >= 0 && gx < glyph.width && gy < glyph.height;
                const int value = inside ? glyph.At(gx, gy) : 0;
                // Near compares with some tolerance; every pixel outside the bitmap must stay
                // black.
                ASSERT_TRUE(Near(pixels.At(x, y), Rgb(value, value, value)))
                    << "at " << x << "," << y;
            }
        }
    }
};

TEST_F(FontKitTest, FamiliesAreFoundByEveryNameTheyList) {
    // Each name a family lists, Japanese and full-width spellings included, must be found; an
    // unknown or empty name must not.
    const std::vector<std::pair<std::string, bool>> cases{
        {"DejaVu Sans", true}, {"dejavu sans", true},
        {"IPAGothic", true},   {"IPAゴシック", true},
        {"IPA明朝", true},     {"ＭＳ ゴシック", true},
        {"MS Mincho", true},   {"No Such Face 4711", false},
        {"", false},
    };
    for (const auto& [face, installed] : cases) {
        EXPECT_EQ(platform::IsFontInstalled(face, platform::AnyCharacterSet), installed) << face;
    }
}

TEST_F(FontKitTest, FacesResolveToTheirFamilyOrStandIn) {
    // Each case gives a face name, a thickness and the expected family/style of the file used.
    // Thickness 9 picks DejaVu Sans Bold where 5 gives Book, and the MS names resolve to the
    // matching IPA face.
    const std::vector<std::tuple<std::string, int, std::string>> cases{
        {"IPAゴシック", 5, "IPAGothic/Regular"},  {"ＭＳ ゴシック", 5, "IPAGothic/Regular"},
        {"MS PGothic", 5, "IPAPGothic/Regular"},  {"Meiryo", 5, "IPAPGothic/Regular"},
        {"ＭＳ 明朝", 5, "IPAMincho/Regular"},    {"ms pmincho", 5, "IPAPMincho/Regular"},
        {"DejaVu Serif", 5, "DejaVu Serif/Book"}, {"DejaVu Sans", 9, "DejaVu Sans/Bold"},
        {"DejaVu Sans", 5, "DejaVu Sans/Book"},
    };
    for (const auto& [face, thickness, family] : cases) {
        const int handle = MakeFont(face, platform::FontTypeAntialiased, 0, thickness);
        EXPECT_EQ(FamilyOfFile(platform::FontFaceFile(handle)), family) << face;
    }
}

TEST_F(FontKitTest, UnknownFacesAreSubstitutedAndBadSizesFail) {
    // An unknown face still gives a positive handle, while a size of 0 gives -1.
    EXPECT_GT(MakeFont("No Such Face 4711", platform::FontTypePlain), 0);
    EXPECT_EQ(platform::CreateFontHandle("DejaVu Sans", 0, 5, 0, -1, 0, false, -1), -1);
}

TEST_F(FontKitTest, MeasuresTheAdvancesFreeTypeGives) {
    // This is the file a plain DejaVu Sans handle resolves to; the handles of both modes below are
    // measured against it.
    const std::string file =
        platform::FontFaceFile(MakeFont("DejaVu Sans", platform::FontTypePlain));
    for (const bool antialiased : {false, true}) {
        const int handle = MakeFont("DejaVu Sans", antialiased ? platform::FontTypeAntialiased
                                                               : platform::FontTypePlain);
        const auto advance = [&](char32_t c) {
            return RenderWithFreeType(file, c, Size, antialiased).advance;
        };
        // The expected width is a plain sum of FreeType's rounded advances, with nothing added or
        // taken between letters.
        EXPECT_EQ(platform::MeasureTextWithFont("Hello", handle),
                  advance('H') + advance('e') + 2 * advance('l') + advance('o'));
        // Bad bytes are one replacement character each; line ends take no room.
        EXPECT_EQ(platform::MeasureTextWithFont("A\xff"
                                                "B\n",
                                                handle),
                  advance('A') + advance(0xFFFD) + advance('B'));
        // A three-byte sequence cut after its second byte counts as two replacement characters,
        // one for each byte.
        EXPECT_EQ(platform::MeasureTextWithFont("\xe3\x81", handle), 2 * advance(0xFFFD));
        EXPECT_EQ(platform::MeasureTextWithFont("", handle), 0);
    }
}

TEST_F(FontKitTest, AntialiasedGlyphIsFreeTypesBitmap) {
    // The fine antialiased type is compared with FreeType's grey rendering, and the plain type
    // below with its one-bit rendering.
    ExpectGlyphAsFreeTypeDraws(MakeFont("DejaVu Sans", platform::FontTypeAntialiasedFine), "g", 'g',
                               true);
}

TEST_F(FontKitTest, MonochromeGlyphIsFreeTypesBitmapInTwoLevels) {
    ExpectGlyphAsFreeTypeDraws(MakeFont("DejaVu Sans", platform::FontTypePlain), "g", 'g', false);
}

TEST_F(FontKitTest, GlyphsLetGoByASmallCacheAreRenderedAgainWhenDrawn) {
    platform::SetFontGlyphCacheSize(1);
    const int handle = MakeFont("DejaVu Sans", platform::FontTypeAntialiased);
    platform::SetFontGlyphCacheSize(256);
    // Measuring "g" first, then others, lets the coverage of "g" go before it is ever drawn.
    EXPECT_GT(platform::MeasureTextWithFont("gAB", handle), 0);
    ExpectGlyphAsFreeTypeDraws(handle, "g", 'g', true);
}

// A return to the title deletes every image of the renderer, the glyph atlas's pages among them:
// text drawn afterwards is put into the atlas again.
TEST_F(FontKitTest, TextDrawsAgainAfterEveryImageWasDeleted) {
    const int handle = MakeFont("DejaVu Sans", platform::FontTypeAntialiasedFine);
    ASSERT_EQ(platform::DrawTextWithFont(*renderer, 12, 8, "g", White, handle, White), 0);
    renderer->DeleteAllImages();
    screen->ClearDrawTarget({0, 0, 0});
    ExpectGlyphAsFreeTypeDraws(handle, "g", 'g', true);
}

// The atlas's page grows under a text of many glyphs: what was drawn before each growth and the
// glyphs already in the page keep their pixels.
TEST_F(FontKitTest, GlyphsKeepTheirPixelsWhileTheirPageGrows) {
    const int handle = MakeFont("DejaVu Sans", platform::FontTypeAntialiasedFine);
    // Many distinct glyphs make the page grow; "g" comes first, so it stays in the page through
    // every growth and is checked alone at the end.
    const std::string text = "gabcdefhijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    ASSERT_EQ(platform::DrawTextWithFont(*renderer, 0, 0, text, White, handle, White), 0);
    const auto whileGrowing = screen->ReadPixels();
    screen->ClearDrawTarget({0, 0, 0});
    ASSERT_EQ(platform::DrawTextWithFont(*renderer, 0, 0, text, White, handle, White), 0);
    // The second draw runs with the page already grown, so equal pixels show that growing kept
    // both what was drawn and what the page held.
    EXPECT_EQ(screen->ReadPixels().pixels, whileGrowing.pixels);
    screen->ClearDrawTarget({0, 0, 0});
    ExpectGlyphAsFreeTypeDraws(handle, "g", 'g', true);
}

// After a lost GL context the atlas's pages would be empty: text drawn afterwards is put into a
// new atlas.
TEST_F(FontKitTest, TextDrawsAgainAfterALostContext) {
    const int handle = MakeFont("DejaVu Sans", platform::FontTypeAntialiasedFine);
    ASSERT_EQ(platform::DrawTextWithFont(*renderer, 12, 8, "g", White, handle, White), 0);
    window->SimulateContextLoss();
    // Processing window messages picks up the simulated loss and reports it by returning false.
    ASSERT_FALSE(window->ProcessWindowMessages());
    screen->ClearDrawTarget({0, 0, 0});
    ExpectGlyphAsFreeTypeDraws(handle, "g", 'g', true);
}

TEST_F(FontKitTest, JapaneseTextDrawsWithTheJapaneseFace) {
    // "ＭＳ ゴシック" resolves to IPAGothic, whose file gives the reference bitmap for あ.
    const int handle = MakeFont("ＭＳ ゴシック", platform::FontTypeAntialiased);
    ExpectGlyphAsFreeTypeDraws(handle, "あ", U'あ', true);
}

TEST_F(FontKitTest, CharactersMissingFromTheFaceComeFromAnother) {
    const int handle = MakeFont("DejaVu Sans", platform::FontTypeAntialiased);
    // The handle's own file is DejaVu Sans, so the ink for あ must come from another face.
    ASSERT_EQ(FamilyOfFile(platform::FontFaceFile(handle)), "DejaVu Sans/Book");
    EXPECT_GT(platform::MeasureTextWithFont("あ", handle), Size / 2);
    ASSERT_EQ(platform::DrawTextWithFont(*renderer, 4, 4, "あ", White, handle, White), 0);
    const LitBox lit = LitPixels(screen->ReadPixels());
    ASSERT_FALSE(lit.Empty());
    // More than half the size, 12 pixels, shows that a full glyph was drawn rather than a thin or
    // empty one.
    EXPECT_GT(lit.Width(), Size / 2);
}

TEST_F(FontKitTest, InvalidUtf8DrawsReplacementGlyphs) {
    const int handle = MakeFont("DejaVu Sans", platform::FontTypeAntialiased);
    // A lone lead byte with nothing after it is drawn as U+FFFD.
    ExpectGlyphAsFreeTypeDraws(handle, "\xc0", 0xFFFD, true);
}

TEST_F(FontKitTest, EdgeSurroundsTheBodyInItsColour) {
    const int edge = 2;
    const int handle = MakeFont("DejaVu Sans", platform::FontTypePlainEdge, edge);
    const int penX = 16;
    ASSERT_EQ(platform::DrawTextWithFont(*renderer, penX, 12, "I", White, handle, Red), 0);
    const auto pixels = screen->ReadPixels();
    const ReferenceGlyph glyph =
        RenderWithFreeType(platform::FontFaceFile(handle), 'I', Size, false);
    // The body is the white run; FreeType's "I" is a solid bar, so its box is the body.
    int top = -1;
    for (int y = 0; y < pixels.height && top < 0; ++y) {
        if (pixels.At(penX + glyph.left, y) == Rgb(255, 255, 255)) {
            top = y;
        }
    }
    ASSERT_GE(top, 0);
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const int gx = x - (penX + glyph.left);
            const int gy = y - top;
            // dx and dy are how far the pixel lies outside the bitmap box, and 0 inside it: with a
            // width of 3, gx 4 gives dx 2.
            const int dx = gx < 0 ? -gx : std::max(0, gx - glyph.width + 1);
            const int dy = gy < 0 ? -gy : std::max(0, gy - glyph.height + 1);
            if (dx == 0 && dy == 0) {
                EXPECT_EQ(pixels.At(x, y), Rgb(255, 255, 255)) << x << "," << y;
            } else if ((dx <= edge && dy == 0) || (dx == 0 && dy <= edge) || (dx == 1 && dy == 1)) {
                EXPECT_EQ(pixels.At(x, y), Rgb(255, 0, 0)) << x << "," << y;
            } else if (dx > edge || dy > edge) {
                EXPECT_EQ(pixels.At(x, y), Rgb(0, 0, 0)) << x << "," << y;
            }
        }
    }
}

TEST_F(FontKitTest, ScaledAndTurnedTextCoversTheTransformedBox) {
    const int handle = MakeFont("DejaVu Sans", platform::FontTypePlain);
    ASSERT_EQ(platform::DrawTextWithFont(*renderer, 4, 4, "L", White, handle, White), 0);
    const LitBox plain = LitPixels(screen->ReadPixels());
    ASSERT_FALSE(plain.Empty());

    screen->ClearDrawTarget({0, 0, 0});
    ASSERT_EQ(
        platform::DrawTextScaledWithFont(*renderer, 4, 4, 2.0, 1.5, "L", White, handle, White), 0);
    const LitBox scaled = LitPixels(screen->ReadPixels());
    // Scaled by 2 across and 1.5 down, the ink box grows by those factors and its left offset from
    // the pen doubles, each within a pixel.
    EXPECT_NEAR(scaled.Width(), plain.Width() * 2, 1);
    EXPECT_NEAR(scaled.Height(), plain.Height() * 1.5, 1);
    EXPECT_NEAR(scaled.left - 4, (plain.left - 4) * 2, 1);

    // A quarter turn clockwise about the text's top-left corner (40, 4): down becomes left.
    screen->ClearDrawTarget({0, 0, 0});
    ASSERT_EQ(platform::DrawTextRotatedWithFont(*renderer, 40, 4, 1.0, 1.0, 0, 0,
                                                std::numbers::pi / 2, White, handle, White, false,
                                                "L"),
              0);
    const LitBox turned = LitPixels(screen->ReadPixels());
    EXPECT_NEAR(turned.Width(), plain.Height(), 1);
    EXPECT_NEAR(turned.Height(), plain.Width(), 1);
    // A plain row below y 4 becomes a column left of x 40: the ink's distance below the pen before
    // equals its distance left of x 40 after, using right + 1 because right is inclusive.
    EXPECT_NEAR(40 - turned.right - 1, plain.top - 4, 1);
    EXPECT_NEAR(turned.top - 4, plain.left - 4, 1);
}

TEST_F(FontKitTest, ThickTextOfAFaceWithoutBoldIsEmboldened) {
    // Each call makes a new handle of the given thickness. Both resolve to IPAGothic Regular, a
    // face with no bold style, so the extra ink at thickness 9 comes from emboldening.
    const auto litCount = [this](int thickness) {
        screen->ClearDrawTarget({0, 0, 0});
        const int handle = MakeFont("ＭＳ ゴシック", platform::FontTypePlain, 0, thickness);
        EXPECT_EQ(FamilyOfFile(platform::FontFaceFile(handle)), "IPAGothic/Regular");
        platform::DrawTextWithFont(*renderer, 4, 4, "田", White, handle, White);
        const auto pixels = screen->ReadPixels();
        int lit = 0;
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                lit += pixels.At(x, y)[0] != 0 ? 1 : 0;
            }
        }
        return lit;
    };
    const int regular = litCount(5);
    EXPECT_GT(regular, 0);
    // Thickness 9 must light at least a quarter more pixels than thickness 5.
    EXPECT_GT(litCount(9), regular + regular / 4);
}

TEST_F(FontKitTest, ColourAndBrightnessMultiply) {
    const int handle = MakeFont("DejaVu Sans", platform::FontTypePlain);
    // Green brightness 128 scales the text colour: 200 × 128 / 255 ≈ 100 green, while red stays
    // 200 and blue 0.
    renderer->SetDrawBrightness(255, 128, 255);
    ASSERT_EQ(platform::DrawTextWithFont(*renderer, 4, 4, "I", Color{200, 200, 0}, handle, White),
              0);
    int red = 0;
    int green = 0;
    int blue = 0;
    renderer->GetDrawBrightness(red, green, blue);
    EXPECT_EQ(green, 128);
    const auto pixels = screen->ReadPixels();
    const LitBox lit = LitPixels(pixels);
    ASSERT_FALSE(lit.Empty());
    EXPECT_TRUE(Near(pixels.At(lit.left, lit.top + 2), Rgb(200, 100, 0)));
}

TEST_F(FontKitTest, DeletedHandlesNeitherMeasureNorDraw) {
    const int handle = MakeFont("DejaVu Sans", platform::FontTypePlain);
    const int other = MakeFont("DejaVu Sans", platform::FontTypePlain);
    EXPECT_NE(handle, other);
    platform::DeleteAllFonts();
    EXPECT_FALSE(platform::IsFontHandleValid(handle));
    EXPECT_EQ(platform::MeasureTextWithFont("A", handle), 0);
    EXPECT_EQ(platform::DrawTextWithFont(*renderer, 0, 0, "A", White, handle, White), -1);
    // A handle made after deletion is numbered above every earlier one, so old numbers are not
    // reused.
    EXPECT_GT(MakeFont("DejaVu Sans", platform::FontTypePlain), other);
}

} // namespace

namespace {

TEST(PrivateFontTest, APrivateFileIsAnInstalledFaceUntilRemoved) {
    platform::InstallFontEngine(nullptr);
    TempFolder folder;
    const std::string path = folder.WithSlash() + "sample.ttf";
    writer::WriteFileBytes(path, SampleFontBytes());
    // A three-byte file that is not a font, which AddPrivateFontFile must refuse.
    writer::WriteFileBytes(folder.WithSlash() + "junk.ttf", std::vector<uint8_t>{'n', 'o', 't'});

    EXPECT_FALSE(platform::IsFontInstalled(SampleFontFamily, platform::AnyCharacterSet));
    EXPECT_FALSE(platform::AddPrivateFontFile(folder.WithSlash() + "junk.ttf"));
    ASSERT_TRUE(platform::AddPrivateFontFile(path));
    EXPECT_TRUE(platform::IsFontInstalled(SampleFontFamily, platform::AnyCharacterSet));
    const int handle = platform::CreateFontHandle(SampleFontFamily, 20, 5, 0, -1, 0, false, -1);
    EXPECT_EQ(platform::FontFaceFile(handle), path);

    EXPECT_TRUE(platform::RemovePrivateFontFile(path));
    // A second removal fails because the file was already removed.
    EXPECT_FALSE(platform::RemovePrivateFontFile(path));
    EXPECT_FALSE(platform::IsFontInstalled(SampleFontFamily, platform::AnyCharacterSet));
    platform::DeleteAllFonts();
}

} // namespace
