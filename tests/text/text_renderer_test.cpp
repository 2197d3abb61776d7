/*
 * Checks layout, measurement, font-size adjustment and typing on the TextTest fixture's
 * fixed-advance font. Laid runs a layout-only pass on a fresh renderer. DrawnAt sets a typing
 * position, runs a draw pass and returns the recorded glyph texts joined. Control blocks are
 * written as compiled bytes, so the renderer is fed text that is already compiled.
 */
#include "data/database_builders.h"
#include "platform/font/font_engine.h"
#include "text/fonts.h"
#include "text/text_fixture.h"
#include "text/text_renderer.h"

#include <gmock/gmock.h>
#include <memory>
#include <random>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Compiled blocks written byte by byte: each parameter digit is stored + 14, base 64.
const std::string kPause = "\x01\x02\x0E";
const std::string kKeyWait = "\x01\x02\x0F";
const std::string kEdgeOn = "\x01\x02\x05";
const std::string kCentre = "\x01\x02\x14";
const std::string kInstantOn = "\x01\x02\x20";
// \f[32]: 32 = 0 × 64 + 32.
const std::string kFont32 = "\x01\x05\x03\x0E\x2E\x01";
// \space[0]: stored 1000 = 15 × 64 + 40.
const std::string kSpace0 = "\x01\x04\x12\x1D\x36";
// \mx[10]: stored 5010 = 78 × 64 + 18.
const std::string kMoveX10 = "\x01\x05\x18\x5C\x20\x01";
// \ay[50]: stored 5050 = 78 × 64 + 58.
const std::string kSetY50 = "\x01\x05\x1E\x5C\x48\x01";
// \-[5]: stored 125.
const std::string kNarrow5 = "\x01\x03\x07\x7D";
// \c[n] with three digits.
std::string Colour(int32_t n) {
    // Three base-64 digits, high first, each stored plus 14, between the block's opening bytes and
    // a closing 1: Colour(5) has digits 0, 0, 5, stored as 14, 14, 19.
    return std::string("\x01\x06\x02") + static_cast<char>(n / 4096 + 14) +
           static_cast<char>(n / 64 % 64 + 14) + static_cast<char>(n % 64 + 14) + "\x01";
}
// \sp[n].
std::string Speed(int32_t n) {
    std::string block = Colour(n);
    // Only the byte at index 2 differs from the colour block, and it selects the speed block.
    block[2] = 0x0C;
    return block;
}

class TextRendererTest : public TextTest {
protected:
    static void SetVersion(int16_t version) { ctx().basicSettings.shorts[15] = version; }
    // The pass with false draws nothing and only fills the line widths, tops and heights.
    TextRenderer Laid(const std::string& text, bool choiceMode = false, int32_t choices = 0) {
        TextRenderer renderer;
        renderer.choiceMode = choiceMode ? 1 : 0;
        renderer.choiceLineCount = choices;
        renderer.text = text;
        RenderText(renderer, false, 0, 1.0, 1.0);
        return renderer;
    }
    // A draw pass after the layout, with the typing position given.
    std::string DrawnAt(TextRenderer& renderer, double typing) {
        // The recording is cleared first, so the result holds this pass's draws alone.
        renderer.typingPosition = typing;
        drawn().clear();
        RenderText(renderer, true, 0, 1.0, 1.0);
        return DrawnText();
    }
};

// One layout case: the two setting bytes it needs, and the expected width, top and height of each
// line.
struct LayoutCase {
    const char* name;
    std::string text;
    int32_t tileByte;
    int32_t letterSpacing;
    std::vector<int32_t> widths;
    std::vector<int32_t> tops;
    std::vector<int32_t> heights;
};

// Font size 20: a one-byte character advances 10, a longer one 20; line spacing 6, tile byte 32.
TEST_F(TextRendererTest, LaysOutLinesAsTheSpacingRulesGive) {
    // Worked numbers: "ab\ncd" has its second line at 20 + 6 = 26, and a tile byte of 16 makes
    // that 23. After the 32 font, the first line is 10 + 16 = 26 wide and 32 high, so the next
    // line sits at 32 + 6 = 38. The pen move gives 10 + 10 + 10 = 30.
    const std::vector<LayoutCase> cases = {
        {"one line", "ab", 32, 0, {20}, {0}, {20}},
        {"line gap of setting byte 11", "ab\ncd", 32, 0, {20, 20}, {0, 26}, {20, 20}},
        {"gap scaled by a small tile", "ab\ncd", 16, 0, {20, 20}, {0, 23}, {20, 20}},
        {"spacing block 0 removes the gap",
         "ab" + kSpace0 + "\ncd",
         32,
         0,
         {20, 20},
         {0, 20},
         {20, 20}},
        {"larger font raises the line", "a" + kFont32 + "b", 32, 0, {26}, {0}, {32}},
        {"a line after a large font", "a" + kFont32 + "b\nc", 32, 0, {26, 16}, {0, 38}, {32, 32}},
        {"letter spacing per byte unit", "ab\xE3\x81\x82", 32, 2, {36}, {0}, {20}},
        {"narrowing", kNarrow5 + "ab", 32, 0, {10}, {0}, {20}},
        {"pen moved right", "a" + kMoveX10 + "b", 32, 0, {30}, {0}, {20}},
        {"pen set down", "a" + kSetY50 + "b", 32, 0, {20}, {50}, {20}},
        {"edge widens a blank", kEdgeOn + "a b", 32, 0, {32}, {0}, {20}},
        {"carriage return takes no place", "a\rb", 32, 0, {20}, {0}, {20}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting bytes persist in the context between iterations, so each case sets both of them
        // itself.
        ctx().basicSettings.settingBytes[0] = static_cast<int8_t>(c.tileByte);
        ctx().basicSettings.settingBytes[10] = static_cast<int8_t>(c.letterSpacing);
        const TextRenderer renderer = Laid(c.text);
        EXPECT_THAT(renderer.lineWidths, ElementsAreArray(c.widths));
        EXPECT_THAT(renderer.lineTops, ElementsAreArray(c.tops));
        EXPECT_THAT(renderer.lineHeights, ElementsAreArray(c.heights));
    }
}

TEST_F(TextRendererTest, MeasuresTheWidestLineAndTheLowestBottom) {
    TextRenderer renderer;
    int32_t width = -1;
    int32_t height = -1;
    // An empty text measures 0 by 0 and lays nothing out.
    MeasureText(renderer, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_TRUE(renderer.laidOutText.empty());
    renderer.text = "abcd\nab";
    MeasureText(renderer, width, height);
    EXPECT_EQ(width, 40);
    // The width is the widest line, "abcd" at 40; the height is the lowest bottom, the second
    // line's top of 26 plus its height of 20.
    EXPECT_EQ(height, 26 + 20);
}

// Before version 203 a leading line break adds no height; from 203 on it moves the line down by
// one text size, 20, with no gap.
TEST_F(TextRendererTest, LeadingLineBreaksMoveDownFromVersion203On) {
    SetVersion(202);
    EXPECT_EQ(Laid("\nab").lineTops.back(), 0);
    SetVersion(203);
    EXPECT_EQ(Laid("\nab").lineTops.back(), 20);
}

// Three choice lines are given, so the trailing break opens no fourth line. The third line's top
// of 30 is the first line's 20 plus the choice spacing of 10, with the empty line adding nothing.
TEST_F(TextRendererTest, ChoiceModeGivesEmptyLinesNoHeightAndUsesItsOwnSpacing) {
    ctx().basicSettings.settingBytes[12] = 10;
    const TextRenderer renderer = Laid("ab\n\ncd\n", true, 3);
    EXPECT_THAT(renderer.lineHeights, ElementsAre(20, 0, 20));
    EXPECT_EQ(renderer.lineTops[2], 30);
}

TEST_F(TextRendererTest, FontSizesFollowTheMagnificationVersionAndPlatform) {
    struct Case {
        int32_t size, magnification, version, platform, expected;
    };
    // Each row is size, magnification, version, platform and the expected result: 3 becomes 7 at
    // version 219 but 4 at 220 on platform 2, and 26 becomes 25 on platform 1 but stays 26 on
    // platform 2.
    const Case cases[] = {
        {200, 1, 219, 2, 128}, {3, 1, 219, 2, 7}, {3, 1, 220, 2, 4},   {200, 1, 220, 2, 128},
        {200, 2, 219, 2, 64},  {1, 2, 220, 2, 2}, {8, 1, 220, 1, 7},   {26, 1, 220, 1, 25},
        {26, 1, 220, 2, 26},   {5, 2, 220, 1, 6}, {13, 2, 220, 1, 12}, {50, 2, 220, 2, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdjustFontSize(c.size, c.magnification, c.version, c.platform), c.expected)
            << c.size << " at magnification " << c.magnification << ", version " << c.version;
    }
}

TEST_F(TextRendererTest, TypingUnitsCountCharactersNotBlocks) {
    // 漢 is three bytes and two typing units.
    TextRenderer renderer = Laid("a\xE6\xBC\xA2"
                                 "b");
    EXPECT_EQ(DrawnAt(renderer, 0), "");
    EXPECT_EQ(DrawnAt(renderer, 2), "a");
    EXPECT_EQ(DrawnAt(renderer, 3), "a\xE6\xBC\xA2");
    EXPECT_EQ(DrawnAt(renderer, 4), "a\xE6\xBC\xA2"
                                    "b");
    TextRenderer coloured = Laid("a" + Colour(1) + "b");
    // The colour block takes no units, so both letters show at 2.
    EXPECT_EQ(DrawnAt(coloured, 2), "ab");
    EXPECT_EQ(DrawnAt(coloured, ShowWholeText), "ab");
}

TEST_F(TextRendererTest, InstantDisplayShowsTheRestAtOnce) {
    // At 2 the instant block is passed, the rest shows at once, and the typing position jumps to
    // the text's end of 4 units.
    TextRenderer renderer = Laid("a" + kInstantOn + "bcd");
    EXPECT_EQ(DrawnAt(renderer, 1), "a");
    EXPECT_EQ(DrawnAt(renderer, 2), "abcd");
    EXPECT_EQ(renderer.typingPosition, 4);
}

TEST_F(TextRendererTest, APauseHidesTheRestUntilItsFramesRunOutAndStartsOnlyOnce) {
    // A whole-text pass stops at the pause and arms it for 16 frames. Fifteen advances leave it
    // hiding b, and the sixteenth ends it without rearming it.
    TextRenderer renderer = Laid("a" + kPause + "b");
    EXPECT_EQ(DrawnAt(renderer, ShowWholeText), "a");
    EXPECT_EQ(renderer.pauseFrames, 16);
    for (int32_t frame = 0; frame < 15; ++frame) {
        AdvanceTyping(renderer, 1);
    }
    EXPECT_EQ(DrawnAt(renderer, renderer.typingPosition), "a");
    AdvanceTyping(renderer, 1);
    EXPECT_EQ(DrawnAt(renderer, renderer.typingPosition), "ab");
    EXPECT_EQ(renderer.pauseFrames, 0);
}

TEST_F(TextRendererTest, AKeyWaitHoldsUntilTheOwnerClearsItButNotInChoices) {
    // While the key wait is active, advancing does not move the position. Once the owner clears
    // it, a whole pass draws b and does not rearm it; in choice mode the wait is never armed.
    TextRenderer renderer = Laid("a" + kKeyWait + "b");
    EXPECT_EQ(DrawnAt(renderer, ShowWholeText), "a");
    EXPECT_EQ(renderer.keyWaitActive, 1);
    const double before = renderer.typingPosition;
    AdvanceTyping(renderer, 1);
    EXPECT_EQ(renderer.typingPosition, before);
    renderer.keyWaitActive = 0;
    EXPECT_EQ(DrawnAt(renderer, ShowWholeText), "ab");
    EXPECT_EQ(renderer.keyWaitActive, 0);

    TextRenderer choice = Laid("a" + kKeyWait + "b", true, 1);
    EXPECT_EQ(DrawnAt(choice, ShowWholeText), "ab");
    EXPECT_EQ(choice.keyWaitActive, 0);
}

TEST_F(TextRendererTest, TheFirstSpeedBlockCapsTheStartingSpeed) {
    // The reset looks at the speed block but starts at 90, not 500; the block's own speed applies
    // once a draw pass reaches it.
    TextRenderer renderer;
    renderer.text = "ab" + Speed(500) + "c";
    ResetTextRenderer(renderer);
    EXPECT_EQ(renderer.typingSpeed, 90.0);
    // A draw pass takes the block's speed.
    renderer.typingPosition = ShowWholeText;
    RenderText(renderer, true, 0, 1.0, 1.0);
    EXPECT_EQ(renderer.typingSpeed, 500.0);
}

TEST_F(TextRendererTest, ShowAllStartsTheTextWhole) {
    TextRenderer renderer;
    renderer.showAll = 1;
    renderer.text = "abc";
    RenderText(renderer, true, 0, 1.0, 1.0);
    EXPECT_EQ(renderer.typingPosition, ShowWholeText);
    EXPECT_EQ(DrawnText(), "abc");
}

TEST_F(TextRendererTest, CentredLinesAreOffsetByHalfTheirShortfall) {
    // The lines are 20 and 40 wide, so the first one is shifted by half the 20 it falls short,
    // starting at x 110; the second starts at the origin, 26 lower.
    TextRenderer renderer = Laid(kCentre + "ab\nabcd");
    renderer.originX = 100;
    renderer.originY = 50;
    DrawnAt(renderer, ShowWholeText);
    ASSERT_EQ(drawn().size(), 6u);
    EXPECT_EQ(drawn()[0].x, 100 + 10);
    EXPECT_EQ(drawn()[1].x, 100 + 10 + 10);
    EXPECT_EQ(drawn()[2].x, 100);
    EXPECT_EQ(drawn()[2].y, 50 + 26);
}

TEST_F(TextRendererTest, ColourBlocksClampToTheTableAndAnEmptyTableIsBlack) {
    // Without a system database table, every colour is black.
    TextRenderer plain = Laid(Colour(5) + "a");
    DrawnAt(plain, ShowWholeText);
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].colour, platform::MakeScreenColor(0, 0, 0));

    Database& system = ctx().SystemDatabase;
    // Twelve filler types put the colour table at type 12; colour 5 lies past record 1, so it is
    // clamped to that record's (10, 20, 30).
    for (int32_t type = 0; type < 12; ++type) {
        AddType(system, {1}, 0);
    }
    AddType(system, {1, 1, 1}, 2);
    SetRecord(system, 12, 1, {10, 20, 30}, {});
    TextRenderer coloured = Laid(Colour(5) + "a");
    DrawnAt(coloured, ShowWholeText);
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].colour, platform::MakeScreenColor(10, 20, 30));
}

// Ruby at font size 20 and ruby size 10: the base advances like text; a reading no wider than
// its base spreads one character per share of the base width, 10 above the line; a wider one is
// centred over it.
TEST_F(TextRendererTest, RubyReadingsStandOverTheirBase) {
    const std::string ruby = "\x01\x02\x09";
    // A two-character base 40 wide carries a three-character reading, and a final 20-wide
    // character follows it, so the line is 60.
    TextRenderer spread = Laid(ruby + "\xE6\xBC\xA2\xE5\xAD\x97,\xE3\x81\x8B\xE3\x82\x93"
                                      "\xE3\x81\x98]\xE3\x81\xA7");
    EXPECT_EQ(spread.lineWidths[0], 60);
    DrawnAt(spread, ShowWholeText);
    std::vector<std::pair<float, float>> places;
    for (const RecordedGlyph& glyph : drawn()) {
        places.emplace_back(glyph.x, glyph.y);
    }
    EXPECT_THAT(places,
                ElementsAre(std::pair{0.f, 0.f}, std::pair{20.f, 0.f}, std::pair{1.f, -10.f},
                            std::pair{14.f, -10.f}, std::pair{27.f, -10.f}, std::pair{40.f, 0.f}));
    // The reading glyphs are drawn at the ruby size.
    EXPECT_EQ(drawn()[2].font, 10);

    TextRenderer centred =
        Laid(ruby + "\xE5\xAD\x97,\xE3\x81\x8B\xE3\x82\x93\xE3\x81\x98\xE3\x81\x8B"
                    "\xE3\x82\x93]");
    DrawnAt(centred, ShowWholeText);
    // A reading wider than its base is drawn in one piece: base first, then a reading that starts
    // left of the base.
    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_EQ(drawn()[1].x, 10 - 25);
}

TEST_F(TextRendererTest, AnEmptyTextLeavesTheRendererAlone) {
    // With no text the pass returns early, leaving the typing position alone and drawing nothing.
    TextRenderer renderer;
    renderer.typingPosition = 7;
    RenderText(renderer, true, 0, 1.0, 1.0);
    EXPECT_EQ(renderer.typingPosition, 7);
    EXPECT_TRUE(drawn().empty());
}

// Damaged texts: blocks cut short, huge parameters, unclosed rubies and image names, stray lead
// bytes. Every pass ends and reads nothing outside (the sanitizers watch).
TEST_F(TextRendererTest, DamagedTextsEndTheirPasses) {
    // Each text runs in both modes; the line count must stay within the text size plus two.
    std::vector<std::string> texts = {
        "\x01",
        std::string("\x01\x05", 2),
        "\x01\x06\x02",
        "\x01\x02\x09"
        "abc",
        "\x01\x02\x17"
        "abc",
        "\xE3",
        "a\x01\x7F\x7F",
        std::string("\x01\x02\x00", 3) + "x",
    };
    std::string huge;
    for (int32_t i = 0; i < 4000; ++i) {
        // Same openings as the pen-move and pen-set blocks, but with 0xFF digits far outside the
        // plus-14 range, on 4000 lines.
        huge += "\x01\x05\x18\xFF\xFF\x01"
                "\x01\x05\x1E\xFF\xFF\x01"
                "\n";
    }
    texts.push_back(huge);
    // A fixed seed keeps the random inputs the same on every run, and one byte in four is forced
    // to 1 so that block openings turn up often.
    std::mt19937 random(7);
    for (int32_t i = 0; i < 300; ++i) {
        std::string bytes(static_cast<size_t>(random() % 40), '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random() % 4 == 0 ? 1 : random() % 256);
        }
        texts.push_back(bytes);
    }
    for (const std::string& text : texts) {
        for (const bool choiceMode : {false, true}) {
            TextRenderer renderer = Laid(text, choiceMode, 3);
            DrawnAt(renderer, ShowWholeText);
            EXPECT_LE(renderer.lineHeights.size(), text.size() + 2);
        }
    }
}

// The context's own glyph services are the font cache's: with fonts that advance by half their
// size, every character takes 10 at size 20, whatever its bytes.
TEST(FontCacheGlyphsTest, TheRendererMeasuresWithTheFontCache) {
    ResetContext();
    // The three characters of the first line take 10 each for a width of 30, and the height is 26
    // + 20 = 46.
    platform::InstallFontEngine(std::make_unique<platform::FixedAdvanceFontEngine>(50));
    ChooseDefaultFont();
    ctx().activeGameState.message.TextSize = 20;
    TextRenderer renderer;
    renderer.text = "ab\xE3\x81\x82\ncd";
    int32_t width = 0;
    int32_t height = 0;
    MeasureText(renderer, width, height);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 46);
    // The engine is removed and the context reset, so later tests do not measure with it.
    platform::InstallFontEngine(nullptr);
    ResetContext();
}

} // namespace
