// The text-entry field drawn on the real renderer with a font whose characters are boxes in the
// text colour (a character of the 8-pixel font is an 8 × 8 box), so that where the text, the
// cursor and the composition land can be computed from the field and the colour table.

#include "app/frame/text_entry_box.h"
#include "data/database_access.h"
#include "data/database_builders.h"
#include "picture/picture_fixture.h"
#include "platform/font/font_engine.h"
#include "platform/font/font_kit.h"
#include "platform/input/scripted_text_entry.h"
#include "platform/window/default_font.h"
#include "shell/main_window.h"

#include <array>

namespace {

constexpr Pixel kEntryRed = Rgb(255, 0, 0);
constexpr Pixel kEntryGreen = Rgb(0, 255, 0);
constexpr Pixel kEntryBlue = Rgb(0, 0, 255);
constexpr int kEntryFontSize = 8;

class TextEntryBoxTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        // The kit's default font is the process's: it is given back as it was.
        savedFont = platform::GetDefaultFontSettings();
        SetMainWindow(window.get(), screen.get());
        platform::InstallFontEngine(std::make_unique<platform::FixedAdvanceFontEngine>(100, true));
        ctx().textEntryKit = &kit;
        // Text colours 10, 11 and 12: red, green and blue.
        Database& system = ctx().SystemDatabase;
        for (int32_t type = 0; type < 12; ++type) {
            AddType(system, {1}, 0);
        }
        AddType(system, {1, 1, 1}, 13);
        SetColour(10, {255, 0, 0});
        SetColour(11, {0, 255, 0});
        SetColour(12, {0, 0, 255});
        platform::SetDefaultFontFace("Any");
        platform::SetDefaultFontSize(kEntryFontSize);
        platform::SetDefaultFontThickness(5);
        ctx().activeGameState.message.TextEntryStyle = 0;
        ctx().activeGameState.message.TextEntryPosition = {4, 6};
        ctx().shell.WindowScale = 1;
        renderer->SetDrawTarget(platform::BackScreen);
        renderer->SetBlendMode(platform::BlendMode::None, 255);
        screen->ClearDrawTarget();
    }
    void TearDown() override {
        // The fields go with the kit; the context must not close them through another.
        ctx().MainInterpreter.TextEntry = 0;
        ctx().MainInterpreter.Children.clear();
        ctx().textEntryKit = nullptr;
        platform::SetDefaultFontFace(savedFont.face);
        platform::SetDefaultFontSize(savedFont.size);
        platform::SetDefaultFontType(savedFont.type);
        platform::SetDefaultFontThickness(savedFont.thickness);
        platform::InstallFontEngine(nullptr);
        SetMainWindow(nullptr, nullptr);
        PictureTest::TearDown();
    }

    static void SetColour(int32_t colour, std::array<int32_t, 3> rgb) {
        for (int32_t item = 0; item < 3; ++item) {
            SetDatabaseNumber(ctx().SystemDatabase, 12, colour, item,
                              rgb[static_cast<size_t>(item)]);
        }
    }

    // A running field holding the typed text, active in the kit.
    int OpenField(const std::string& typed) {
        const int handle = kit.CreateTextEntry(20, false);
        kit.ActivateTextEntry(handle);
        kit.TypeText(typed);
        return handle;
    }

    int Count(const Pixel& colour) {
        const auto pixels = screen->ReadPixels();
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                count += Near(pixels.At(x, y), colour, 2) ? 1 : 0;
            }
        }
        return count;
    }

    platform::ScriptedTextEntryKit kit;
    platform::DefaultFontSettings savedFont;
};

// Text and cursor in colour 10 at the entry position; the cursor (2 pixels wide) right after the
// two characters.
TEST_F(TextEntryBoxTest, TheTypedTextAndTheCursorAreDrawnInColourTenAtTheEntryPosition) {
    EventInterpreter& main = ctx().MainInterpreter;
    main.TextEntry = OpenField("ab");
    DrawTextEntryBox(main);
    EXPECT_EQ(BoxOf(kEntryRed), (Box{4, 6, 4 + 2 * kEntryFontSize + 1, 6 + kEntryFontSize - 1}));
    EXPECT_EQ(Count(kEntryRed), (2 * kEntryFontSize + 2) * kEntryFontSize);
    EXPECT_EQ(BoxOf(kEntryGreen), Box{});
    EXPECT_EQ(BoxOf(kEntryBlue), Box{});
}

// The composition at the cursor in colour 11, underlined in colour 12, with its cursor in colour
// 10 at its start; the text after the cursor follows it.
TEST_F(TextEntryBoxTest, TheCompositionIsDrawnAtTheCursorInColourElevenUnderlinedInTwelve) {
    EventInterpreter& main = ctx().MainInterpreter;
    main.TextEntry = OpenField("ab");
    kit.PressKey(platform::TextEntryKey::Left);
    kit.SetComposition("c", 0, 0);
    DrawTextEntryBox(main);
    const int compositionX = 4 + kEntryFontSize;
    EXPECT_EQ(BoxOf(kEntryGreen), (Box{compositionX + 2, 6, compositionX + kEntryFontSize - 1,
                                       6 + kEntryFontSize - 1}));
    EXPECT_EQ(BoxOf(kEntryBlue), (Box{compositionX, 6 + kEntryFontSize,
                                      compositionX + kEntryFontSize - 1, 6 + kEntryFontSize}));
    // "a", the composition's cursor, and "b" after the composition.
    EXPECT_EQ(BoxOf(kEntryRed), (Box{4, 6, 4 + 3 * kEntryFontSize - 1, 6 + kEntryFontSize - 1}));
    EXPECT_EQ(Count(kEntryRed), (2 * kEntryFontSize + 2) * kEntryFontSize);
}

TEST_F(TextEntryBoxTest, TheFieldOfTheInnermostChildIsDrawnAndNoOther) {
    EventInterpreter& main = ctx().MainInterpreter;
    EventInterpreter& child = main.Children.emplace_back();
    EventInterpreter& grandchild = child.Children.emplace_back();
    grandchild.TextEntry = OpenField("a");
    DrawTextEntryBox(main);
    EXPECT_EQ(BoxOf(kEntryRed), (Box{4, 6, 4 + kEntryFontSize + 1, 6 + kEntryFontSize - 1}));

    // Outer contexts hold an entry, the innermost none: nothing is drawn.
    screen->ClearDrawTarget();
    main.TextEntry = grandchild.TextEntry;
    child.TextEntry = grandchild.TextEntry;
    grandchild.TextEntry = 0;
    DrawTextEntryBox(main);
    EXPECT_EQ(BoxOf(kEntryRed), Box{});
    main.TextEntry = child.TextEntry = 0;
    main.Children.clear();
}

TEST_F(TextEntryBoxTest, ThePositionIsScaledByTheWindowScale) {
    ctx().shell.WindowScale = 2;
    ctx().activeGameState.message.TextEntryPosition = {3, 4};
    EventInterpreter& main = ctx().MainInterpreter;
    main.TextEntry = OpenField("a");
    DrawTextEntryBox(main);
    EXPECT_EQ(BoxOf(kEntryRed), (Box{6, 8, 6 + kEntryFontSize + 1, 8 + kEntryFontSize - 1}));
    main.TextEntry = 0;
}

TEST_F(TextEntryBoxTest, SlotsTakeTheirColoursAndANegativeItemCountsAsZero) {
    SetColour(10, {-5, 300, 128});
    EventInterpreter& main = ctx().MainInterpreter;
    main.TextEntry = OpenField("a");
    DrawTextEntryBox(main);
    const platform::Color c10 = platform::MakeScreenColor(0, 300, 128);
    const platform::Color c11{0, 255, 0};
    const platform::Color c12{0, 0, 255};
    const std::array<platform::Color, 10> expected{c10, c10, c11, c10, c12, c10, c12, {}, {}, {}};
    for (size_t slot = 0; slot < expected.size(); ++slot) {
        EXPECT_EQ(kit.Colors()[slot], expected[slot]) << "slot " << slot + 1;
    }
    // The candidate-list slots keep the kit's colours.
    EXPECT_EQ(kit.Colors()[10], (platform::Color{255, 255, 255}));
    main.TextEntry = 0;
}

TEST_F(TextEntryBoxTest, TheFontKindChoosesTheDefaultFontType) {
    const std::array<std::pair<int32_t, int>, 6> kinds{{
        {0, platform::FontTypePlain},
        {1, platform::FontTypeAntialiasedFine},
        {2, platform::FontTypePlainEdge},
        {3, platform::FontTypeAntialiasedFineEdge},
        // Out of range: the type stays as the last call left it.
        {7, platform::FontTypeAntialiasedFineEdge},
        {-1, platform::FontTypeAntialiasedFineEdge},
    }};
    EventInterpreter& main = ctx().MainInterpreter;
    main.TextEntry = OpenField("a");
    for (const auto& [kind, type] : kinds) {
        ctx().activeGameState.message.TextEntryStyle = kind;
        DrawTextEntryBox(main);
        EXPECT_EQ(platform::GetDefaultFontSettings().type, type) << "kind " << kind;
    }
    main.TextEntry = 0;
}

TEST_F(TextEntryBoxTest, NothingIsDrawnOrSetWithoutAnEntry) {
    platform::SetDefaultFontType(platform::FontTypePlain);
    ctx().activeGameState.message.TextEntryStyle = 3;
    DrawTextEntryBoxes();
    EXPECT_EQ(platform::GetDefaultFontSettings().type, platform::FontTypePlain);
    EXPECT_EQ(kit.Colors()[0], (platform::Color{255, 255, 255}));
}

} // namespace
