// Text pictures shown by number and drawn on the real renderer with a font of fixed advance: a
// one-byte character is half the font size wide and the font size tall, and a glyph is a solid
// block of its colour, so the expected screen follows from the anchor and zoom arithmetic alone.

#include "data/database_builders.h"
#include "picture/picture_drawing.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_list.h"
#include "picture/picture_properties.h"
#include "picture/picture_show.h"
#include "picture/picture_state.h"
#include "picture/picture_text.h"
#include "picture_fixture.h"
#include "platform/os/clipboard.h"
#include "platform/window/default_font.h"
#include "save/picture_save.h"
#include "save/save_stream.h"
#include "shell/hotkeys.h"
#include "shell/main_window.h"
#include "text/glyph_services.h"
#include "text/text_renderer.h"
#include "variables/compiled_text.h"

#include <map>
#include <tuple>
#include <utility>

namespace {

constexpr int kFontSize = 12;
constexpr int kAdvance = kFontSize / 2;
constexpr Pixel kRow0 = Rgb(250, 120, 30);
constexpr Pixel kRow1 = Rgb(40, 90, 230);

// \c[1]: switches to colour row 1.
const std::string kColour1 = std::string("\x01\x06\x02\x0E\x0E\x0F\x01");

std::map<std::tuple<int, int, int>, int>& BlockImages() {
    static std::map<std::tuple<int, int, int>, int> images;
    return images;
}

int32_t FontHandle(int32_t, int32_t size, int32_t, int32_t, int32_t) {
    return size;
}

int32_t Measure(std::string_view text, int32_t font) {
    return static_cast<int32_t>(text.size()) * font / 2;
}

int32_t DrawBlock(platform::Renderer* target, const GlyphDraw& request) {
    if (target == nullptr) {
        return 0;
    }
    const auto key = std::make_tuple(request.colour.r, request.colour.g, request.colour.b);
    int& image = BlockImages()[key];
    if (image == 0) {
        image = target->CreateImageFromPixels(
            writer::SolidImage(1, 1, request.colour.r, request.colour.g, request.colour.b));
    }
    const float w = static_cast<float>(Measure(request.text, request.font));
    const float h = static_cast<float>(request.font);
    const bool scaled = request.variant != GlyphVariant::Plain;
    const float sx = scaled ? static_cast<float>(request.scaleX) : 1.0F;
    const float sy = scaled ? static_cast<float>(request.scaleY) : 1.0F;
    target->DrawImageStretchedF(request.x, request.y, request.x + w * sx, request.y + h * sy, image,
                                false);
    return 0;
}

class TextPictureTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        SetMainWindow(window.get(), screen.get());
        BlockImages().clear();
        SetGlyphServices({&FontHandle, &Measure, nullptr, &DrawBlock, nullptr, nullptr});
        Database& system = ctx().SystemDatabase;
        for (int32_t type = 0; type < 12; ++type) {
            AddType(system, {1}, 0);
        }
        AddType(system, {1, 1, 1}, 2);
        SetRecord(system, 12, 0, {kRow0[0], kRow0[1], kRow0[2]}, {});
        SetRecord(system, 12, 1, {kRow1[0], kRow1[1], kRow1[2]}, {});
        ctx().activeGameState.message.TextSize = kFontSize;
    }
    void TearDown() override {
        SetGlyphServices({});
        SetMainWindow(nullptr, nullptr);
        PictureTest::TearDown();
    }

    static Picture& Shown(int32_t number, const std::string& text, const TextPictureValues& v) {
        ShowTextPictureRange(number, number, text, v);
        return ctx().pictureList.pictures.at(static_cast<size_t>(FindPictureIndex(number)));
    }

    // One frame of the game: the picture update, then the draw.
    platform::RgbaImage Frame(Picture& picture) {
        UpdatePictures();
        return Draw(picture);
    }

    platform::RgbaImage Draw(Picture& picture) {
        renderer->SetDrawTarget(platform::BackScreen);
        screen->ClearDrawTarget();
        DrawPicture(picture, 1);
        return screen->ReadPixels();
    }

    // Every pixel of the screen: inside a box its colour, elsewhere black.
    struct Block {
        int left, top, right, bottom;
        Pixel colour;
    };
    static testing::AssertionResult Shows(const platform::RgbaImage& shown,
                                          const std::vector<Block>& blocks) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                Pixel want = Rgb(0, 0, 0);
                for (const Block& b : blocks) {
                    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) {
                        want = b.colour;
                    }
                }
                if (auto near = Near(shown.At(x, y), want, 1); !near) {
                    return near << " at (" << x << ", " << y << ")";
                }
            }
        }
        return testing::AssertionSuccess();
    }
};

TEST_F(TextPictureTest, GlyphsStandWhereTheAnchorAndZoomPlaceTheMeasuredBox) {
    ASSERT_EQ(AdjustFontSize(kFontSize), kFontSize);
    struct Case {
        const char* name;
        int32_t x, y, anchor, zoom;
        int left, top;
    };
    // The box of "ab" is 2 advances by one font size, zoomed; the anchor point sits at (x, y).
    const Case cases[] = {
        {"top-left at 100 %", 10, 8, 0, 100, 10, 8},
        {"centre at 200 %", 32, 24, 1, 200, 32 - 2 * kAdvance, 24 - kFontSize},
        {"bottom-right at 100 %", 40, 30, 4, 100, 40 - 2 * kAdvance, 30 - kFontSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextPictureValues v;
        v.x = c.x;
        v.y = c.y;
        v.anchor = c.anchor;
        v.zoomX = v.zoomY = c.zoom;
        Picture& picture = Shown(1, "a" + kColour1 + "b", v);
        EXPECT_EQ(picture.width, 2 * kAdvance);
        EXPECT_EQ(picture.height, kFontSize);
        const int a = kAdvance * c.zoom / 100;
        const int h = kFontSize * c.zoom / 100;
        EXPECT_TRUE(Shows(Frame(picture), {{c.left, c.top, c.left + a, c.top + h, kRow0},
                                           {c.left + a, c.top, c.left + 2 * a, c.top + h, kRow1}}));
    }
}

// Measuring alone (mode 0) moves the renderer to the origin that the box centre K and the half
// size (u, v) turned by the angle a give: (Kx - u cos a + v sin a, Ky - u sin a - v cos a), also
// when the picture is too faint to be drawn.
TEST_F(TextPictureTest, MeasuringPlacesTheTextOriginWithoutDrawing) {
    struct Case {
        const char* name;
        int32_t angle, opacity;
        float originX, originY;
    };
    // "ab" is 12 x 12, shown at 200 % centred on (32, 24): u = v = 12.
    const Case cases[] = {
        {"unturned", 0, 255, 32 - 12, 24 - 12},
        {"a quarter turn", 900, 255, 32 + 12, 24 - 12},
        {"transparent", 0, 0, 32 - 12, 24 - 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextPictureValues v;
        v.x = 32;
        v.y = 24;
        v.anchor = 1;
        v.zoomX = v.zoomY = 200;
        v.angle = c.angle;
        v.opacity = c.opacity;
        Picture& picture = Shown(1, "ab", v);
        TextRenderer* text = picture.textRenderer.get();
        ASSERT_NE(text, nullptr);
        text->originX = text->originY = -1;
        renderer->SetDrawTarget(platform::BackScreen);
        screen->ClearDrawTarget();
        DrawPicture(picture, 0);
        EXPECT_NEAR(text->originX, c.originX, 1e-3);
        EXPECT_NEAR(text->originY, c.originY, 1e-3);
        EXPECT_TRUE(Shows(screen->ReadPixels(), {})) << "nothing drawn";
    }
}

TEST_F(TextPictureTest, ASmallTextSpeedTypesOneCharacterPerFrame) {
    ctx().activeGameState.message.TextSpeed = 30;
    TextPictureValues v;
    v.x = 4;
    v.y = 4;
    Picture& picture = Shown(1, "ab", v);
    const Block first{4, 4, 4 + kAdvance, 4 + kFontSize, kRow0};
    const Block second{4 + kAdvance, 4, 4 + 2 * kAdvance, 4 + kFontSize, kRow0};
    EXPECT_TRUE(Shows(Draw(picture), {}));
    UpdatePictures();
    EXPECT_TRUE(Shows(Draw(picture), {first}));
    UpdatePictures();
    EXPECT_TRUE(Shows(Draw(picture), {first, second}));
}

TEST_F(TextPictureTest, TheDefaultSpeedShowsTheWholeTextInItsFirstFrame) {
    TextPictureValues v;
    Picture& picture = Shown(1, "ab", v);
    EXPECT_TRUE(Shows(Frame(picture), {{0, 0, 2 * kAdvance, kFontSize, kRow0}}));
    // Typed out once the position less one frame's typing, plus 1, reaches the 2 bytes:
    // 33,333 − 33,333 + 1 does not, 66,666 − 33,333 + 1 does.
    EXPECT_EQ(GetPictureProperty(picture, 10), 0);
    UpdatePictures();
    EXPECT_EQ(GetPictureProperty(picture, 10), 1);
}

TEST_F(TextPictureTest, EveryShowFadesInAgainFromNothingAtTheNewPosition) {
    TextPictureValues v;
    v.x = 10;
    v.y = 20;
    Shown(1, "ab", v);
    v.x = 30;
    v.y = 5;
    v.durationFrames = 30;
    Picture& again = Shown(1, "ab", v);
    EXPECT_EQ(again.fromX, 30);
    EXPECT_EQ(again.fromY, 5);
    EXPECT_EQ(again.fromOpacity, 0);
    EXPECT_EQ(again.remainingFrames, 30);
    // Halfway the text stands still at its new place at half its opacity.
    for (int frame = 0; frame < 15; ++frame) {
        UpdatePictures();
    }
    const Pixel half = Rgb(kRow0[0] * 128 / 255, kRow0[1] * 128 / 255, kRow0[2] * 128 / 255);
    const platform::RgbaImage shown = Draw(again);
    EXPECT_TRUE(Near(shown.At(31, 6), half, 3));
    EXPECT_TRUE(Near(shown.At(29, 6), Rgb(0, 0, 0), 1));

    // A relative show offsets the new position by the current one.
    v.relative = 1;
    v.x = 2;
    v.y = 3;
    v.durationFrames = 0;
    Picture& relative = Shown(1, "ab", v);
    EXPECT_EQ(relative.x, 32);
    EXPECT_EQ(relative.y, 8);
}

TEST_F(TextPictureTest, ATextOverAnImagePictureDropsTheImageAndAsksItsRelease) {
    WriteImage("square.png", 4, 4, [](int, int) { return Rgb(0, 255, 0); });
    PictureShowValues image;
    ShowPictureRange(1, 1, "square.png", image, false);
    ASSERT_NE(ctx().pictureList.pictures.at(0).image, 0);
    ctx().pictureReleaseRequests.requested.clear();

    Picture& picture = Shown(1, "ab", {});
    EXPECT_TRUE(picture.isText);
    EXPECT_EQ(picture.image, 0);
    EXPECT_EQ(picture.fileName, "");
    EXPECT_EQ(picture.loadedFileName, "");
    EXPECT_EQ(ctx().pictureReleaseRequests.requested["square.png"], 1);
    EXPECT_TRUE(Shows(Frame(picture), {{0, 0, 2 * kAdvance, kFontSize, kRow0}}));
}

TEST_F(TextPictureTest, AQueuedShowKeepsItsTextUntilItsDelayRunsDown) {
    TextPictureValues v;
    v.delayFrames = 2;
    v.x = 6;
    Picture& picture = Shown(1, "ab", v);
    EXPECT_FALSE(picture.isText);
    ASSERT_EQ(picture.delayedCommands.size(), 1U);
    EXPECT_EQ(picture.delayedCommands[0].size(), 14U);
    EXPECT_EQ(picture.delayedTexts[0].at(0), "ab");
    UpdatePictures();
    UpdatePictures();
    EXPECT_FALSE(picture.isText);
    UpdatePictures();
    EXPECT_TRUE(picture.isText);
    EXPECT_EQ(PictureTextOf(picture.textRenderer), "ab");
    EXPECT_EQ(picture.x, 6);
}

// A text picture written to a save and read back in place of the list holds its text again, is
// measured, and draws the same glyphs in the next frame.
TEST_F(TextPictureTest, ASavedTextPictureLoadsBackAndDrawsItsText) {
    TextPictureValues v;
    v.x = 6;
    v.y = 3;
    const std::string text = PictureTextOf(Shown(1, "a" + kColour1 + "b", v).textRenderer);
    UpdatePictures();
    SaveStream writing;
    const auto writeList = [&] {
        writing.PutU16(1);
        return WritePictureToSave(writing, ctx().pictureList.pictures.at(0));
    };
    writing.BeginMeasuring();
    ASSERT_TRUE(writeList());
    writing.BeginWriting(writing.position);
    ASSERT_TRUE(writeList());
    const std::vector<uint8_t> file(writing.buffer.begin(),
                                    writing.buffer.begin() + writing.position);

    ctx().pictureList.pictures.clear();
    SaveStream reading;
    reading.BeginReading(file);
    ASSERT_TRUE(ReadPictureListFromSave(reading, ctx().pictureList, SaveReadTarget::LiveGame));
    ASSERT_EQ(ctx().pictureList.pictures.size(), 1u);
    Picture& loaded = ctx().pictureList.pictures[0];
    EXPECT_EQ(PictureTextOf(loaded.textRenderer), text);
    EXPECT_EQ(loaded.width, 2 * kAdvance);
    EXPECT_EQ(loaded.height, kFontSize);
    EXPECT_TRUE(Shows(Frame(loaded), {{6, 3, 6 + kAdvance, 3 + kFontSize, kRow0},
                                      {6 + kAdvance, 3, 6 + 2 * kAdvance, 3 + kFontSize, kRow1}}));
}

// F2 copies the text the player points at: the highlighted choice, else the highest text picture
// under the mouse cursor that was last drawn with some opacity, as plain text.
TEST_F(TextPictureTest, F2CopiesTheHighlightedChoiceOrTheVisibleTextPictureUnderTheCursor) {
    TextPictureValues v;
    v.x = 10;
    v.y = 10;
    Shown(1, kColour1 + "under", v);
    Shown(3, "elsewhere", TextPictureValues{.x = 100, .y = 100});
    v.opacity = 0;
    Shown(2, "faint", v);
    for (const int32_t number : {1, 2, 3}) {
        Draw(ctx().pictureList.pictures.at(static_cast<size_t>(FindPictureIndex(number))));
    }
    GameIniSettings& ini = ctx().gameIni;
    ini.ClipBoard_Use = 1;
    auto pressF2 = [](int32_t mouseX = 14, int32_t mouseY = 15) {
        ctx().input = InputState();
        ctx().input.mouseX = mouseX;
        ctx().input.mouseY = mouseY;
        ctx().input.f2New = 1;
        HandleHotkeys();
    };
    if (!platform::SetClipboardText("before")) {
        GTEST_SKIP() << "no clipboard";
    }
    ini.SelectedText_to_ClipBoard_F2 = 0;
    pressF2();
    EXPECT_EQ(platform::GetClipboardText(), "before") << "F2 is off";

    ini.SelectedText_to_ClipBoard_F2 = 1;
    pressF2();
    EXPECT_EQ(platform::GetClipboardText(), "under")
        << "picture 2 stands above it but was drawn transparent; picture 3 is not under the cursor";

    MessageWindowsState& messages = ctx().messages;
    messages.ChoiceTexts[1] = kColour1 + "Yes";
    messages.CurrentChoice = 1;
    pressF2();
    EXPECT_EQ(platform::GetClipboardText(), "Yes");

    messages.CurrentChoice = -1;
    platform::SetClipboardText("before");
    pressF2(60, 60);
    EXPECT_EQ(platform::GetClipboardText(), "before") << "nothing under the cursor";
}

// F12 at the report of a missing inline image, made while the show measures the text: the walk
// ends in the text renderer it runs in, and the list goes at the frame's own function keys.
TEST_F(TextPictureTest, F12AtAMissingInlineImageEmptiesTheListOnceTheShowHasReturned) {
    std::string text;
    CompileText(text, {}, "a\\img[missing.png]b");
    {
        F12AtEachReport f12;
        Shown(1, text, {});
    }
    EXPECT_NE(TakeReport().find("missing.png"), std::string::npos);
    EXPECT_EQ(ctx().appState.GameState, 0);
    EXPECT_TRUE(ctx().appState.SceneRefreshPending);
    ASSERT_EQ(ctx().pictureList.pictures.size(), 1u);
    EXPECT_EQ(ctx().pictureList.pictures[0].width, 2 * kAdvance) << "measured to its end";

    FrameHotkeys();
    EXPECT_TRUE(ctx().pictureList.pictures.empty());
    EXPECT_EQ(ctx().appState.GameState, 0);
    EXPECT_TRUE(ctx().appState.SceneRefreshPending);
}

// A copied picture types and shows on its own: the copy holds a renderer of its own with the
// same text and typing, and a box moved from makes its renderer again when a text starts in it.
TEST(PictureTextRendererTest, CopiesHoldRenderersOfTheirOwn) {
    PictureTextRenderer box;
    SetPictureText(box, "ab");
    box.get()->typingPosition = 3;

    PictureTextRenderer copied(box);
    PictureTextRenderer assigned;
    assigned = box;
    for (PictureTextRenderer* copy : {&copied, &assigned}) {
        ASSERT_NE(copy->get(), nullptr);
        EXPECT_NE(copy->get(), box.get());
        EXPECT_EQ(PictureTextOf(*copy), "ab");
        EXPECT_EQ(copy->get()->typingPosition, 3.0);
    }
    SetPictureText(copied, "cd");
    SetPictureTypingSpeed(assigned, 9);
    EXPECT_EQ(PictureTextOf(box), "ab");
    EXPECT_EQ(box.get()->typingSpeed, TextRenderer().typingSpeed);

    PictureTextRenderer moved(std::move(copied));
    EXPECT_EQ(PictureTextOf(moved), "cd");
    EXPECT_EQ(copied.get(), nullptr);
    EXPECT_EQ(PictureTextOf(copied), "");
    PictureTextStart start;
    start.text = "ef";
    StartPictureText(copied, start);
    EXPECT_EQ(PictureTextOf(copied), "ef");
}

// A new picture reads and sets what a new text renderer does, at its own construction: the
// default font becomes type 34, thickness 5, and the ruby size of that moment is the one its
// renderer (and a copy's) starts with once it becomes a text picture. Building the renderer then
// leaves the font settings made in between alone.
TEST(PictureTextRendererTest, ANewPictureReadsAndSetsAsANewRendererDoes) {
    ResetContext();
    const platform::DefaultFontSettings saved = platform::GetDefaultFontSettings();
    platform::SetDefaultFontType(2);
    platform::SetDefaultFontThickness(1);
    ctx().activeGameState.message.RubySize = 7;
    Picture picture;
    EXPECT_EQ(platform::GetDefaultFontSettings().type, 34);
    EXPECT_EQ(platform::GetDefaultFontSettings().thickness, 5);

    Picture copy = picture;
    ctx().activeGameState.message.RubySize = 3;
    platform::SetDefaultFontType(2);
    platform::SetDefaultFontThickness(1);
    for (Picture* p : {&picture, &copy}) {
        SetPictureText(p->textRenderer, "ab");
        ASSERT_NE(p->textRenderer.get(), nullptr);
        EXPECT_EQ(p->textRenderer.get()->rubySize, 7);
    }
    EXPECT_EQ(platform::GetDefaultFontSettings().type, 2);
    EXPECT_EQ(platform::GetDefaultFontSettings().thickness, 1);

    platform::SetDefaultFontType(saved.type);
    platform::SetDefaultFontThickness(saved.thickness);
    ResetContext();
}

} // namespace
