// Inline icons drawn by the text renderer: each icon file a solid colour, so its box on the
// read-back screen is found by colour and compared with the place the line gives it (standing on
// the line's bottom, after the characters before it).

#include "text/drawn_text_fixture.h"
#include "text/icons.h"
#include "text/text_state.h"

#include <fstream>
#include <gmock/gmock.h>
#include <iterator>

namespace {

class InlineIconTest : public DrawnTextTest {
protected:
    void SetUp() override {
        DrawnTextTest::SetUp();
        WriteImage("BasicData/icon003.png", 8, 8, [](int, int) { return kIconColour; });
        WriteImage("BasicData/icon005.png", 4, 6, [](int, int) { return kOtherColour; });
        LoadIcons();
    }

    static constexpr Pixel kIconColour = Rgb(40, 200, 90);
    static constexpr Pixel kOtherColour = Rgb(230, 60, 20);
};

TEST_F(InlineIconTest, AnIconStandsOnTheLineBottomAfterTheCharactersBeforeIt) {
    ASSERT_GT(LookUpIcon(ctx().icons, 3).handle, 0);
    Draw("ab\\i[3]", 4, 6);
    ASSERT_EQ(text.fontSize, 20);
    // Two 10-pixel characters, then the 8 × 8 icon with its bottom on the line of height 20.
    EXPECT_EQ(BoxOf(kWhite), (Box{4, 6, 23, 25}));
    EXPECT_EQ(BoxOf(kIconColour), (Box{24, 18, 31, 25}));
}

TEST_F(InlineIconTest, AnIconTallerThanTheFontRaisesTheLineAndAdvancesThePen) {
    // Icon 5 (4 × 6) follows icon 3; both stand on the line's bottom, which the taller icon 3
    // sets at 8 while no character is on the line.
    Draw("\\i[3]\\i[5]", 10, 10);
    EXPECT_EQ(BoxOf(kIconColour), (Box{10, 10, 17, 17}));
    EXPECT_EQ(BoxOf(kOtherColour), (Box{18, 12, 21, 17}));
}

TEST_F(InlineIconTest, AnIconSizeOfFiftyPercentHalvesTheIconAndItsAdvance) {
    Draw("\\isize[50]\\i[3]\\i[3]\\i[5]", 10, 10);
    // Icon 3 at 4 × 4 twice, then icon 5 at 2 × 3, all on a line 4 high.
    EXPECT_EQ(BoxOf(kIconColour), (Box{10, 10, 17, 13}));
    EXPECT_EQ(BoxOf(kOtherColour), (Box{18, 11, 19, 13}));
}

TEST_F(InlineIconTest, MissingIconsDrawNothingAndDoNotMoveThePen) {
    // Icon 4 has no file and 10000 is beyond the table: the pen stays for icon 3.
    Draw("\\i[4]\\i[10000]\\i[3]", 10, 10);
    EXPECT_EQ(BoxOf(kIconColour), (Box{10, 10, 17, 17}));
    EXPECT_EQ(LookUpIcon(ctx().icons, 4).handle, 0);
    EXPECT_EQ(LookUpIcon(ctx().icons, 10000).handle, 0);
    EXPECT_EQ(LookUpIcon(ctx().icons, -1).handle, 0);
}

// An inline image stands on the line as an icon does; a division selector shows one cell of it.
TEST_F(InlineIconTest, AnInlineImageAndACellOfItStandOnTheLine) {
    // Left half in the icon colour, right half in the other.
    WriteImage("pic.png", 6, 4, [](int x, int) { return x < 3 ? kIconColour : kOtherColour; });
    Draw("a\\img[pic.png]", 4, 6);
    EXPECT_EQ(BoxOf(kIconColour), (Box{14, 22, 16, 25}));
    EXPECT_EQ(BoxOf(kOtherColour), (Box{17, 22, 19, 25}));
    // Cell 2 of 2 × 1: the right half, 3 × 4, right after the character.
    Draw("a\\img[<DIV/X2/Y1/2>pic.png]", 4, 6);
    EXPECT_EQ(BoxOf(kIconColour), Box{});
    EXPECT_EQ(BoxOf(kOtherColour), (Box{14, 22, 16, 25}));
}

// A missing inline image is reported once (with its loader's report), however often its text is
// laid out and drawn; the text goes on without it. Each missing name is reported on its own, and
// once the names are forgotten, as the reset pass and a load forget them, an image added since is
// found and a name still missing is reported again.
TEST_F(InlineIconTest, AMissingInlineImageIsReportedOnceAndTheTextGoesOnWithoutIt) {
    const auto reports = [this] {
        std::ifstream in(folder.Path() / "Game_ErrorLog.txt", std::ios::binary);
        const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        size_t count = 0;
        for (size_t at = log.find("--------------------"); at != std::string::npos;
             at = log.find("--------------------", at + 1)) {
            ++count;
        }
        return count;
    };
    CompileText(text.text, {}, "\\img[gone.png]a\\img[lost.png]");
    text.originX = 10;
    text.originY = 10;
    text.showAll = 1;
    ResetTextRenderer(text);
    const auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            renderer->SetDrawTarget(platform::BackScreen);
            renderer->SetBlendMode(platform::BlendMode::None, 255);
            screen->ClearDrawTarget();
            RenderText(text, false, 0, 1.0, 1.0);
            RenderText(text, true, 0, 1.0, 1.0);
        }
    };
    frames(1);
    EXPECT_EQ(reports(), 4u) << "two names, each with its loader's report";
    EXPECT_THAT(TakeReport(), ::testing::HasSubstr("lost.png"));
    frames(5);
    EXPECT_EQ(reports(), 4u);
    EXPECT_EQ(TakeReport(), "");
    EXPECT_EQ(BoxOf(kWhite), (Box{10, 10, 19, 29})) << "the character takes the images' place";

    WriteImage("gone.png", 6, 4, [](int, int) { return kIconColour; });
    frames(1);
    EXPECT_EQ(reports(), 4u) << "an image added is not looked for while its name is remembered";
    ForgetMissingInlineImages();
    frames(3);
    EXPECT_EQ(reports(), 6u) << "lost.png once more";
    // The image opens the line, before the character raises it to the font's height.
    EXPECT_EQ(BoxOf(kIconColour), (Box{10, 10, 15, 13}));
    EXPECT_EQ(BoxOf(kWhite), (Box{16, 10, 25, 29}));
}

// A nearest-pixel icon switches the filter off for itself only: the text gives back the filter
// its drawer chose, whatever Game.dat's smoothing byte says, except in the text of a picture drawn
// by nearest pixel, which stays so.
TEST_F(InlineIconTest, ANearestIconGivesBackTheFilterItsDrawerChose) {
    using platform::DrawFilter;
    struct Case {
        const char* name;
        DrawFilter chosen;
        int8_t smoothingByte;
        int32_t nearestText;
        DrawFilter after;
    };
    const Case cases[] = {
        {"nearest frame of a smoothed game", DrawFilter::Nearest, 1, 0, DrawFilter::Nearest},
        {"smoothing drawer in an unsmoothed game", DrawFilter::Linear, 0, 0, DrawFilter::Linear},
        {"nearest-pixel picture", DrawFilter::Linear, 1, 1, DrawFilter::Nearest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx().basicSettings.settingBytes[18] = c.smoothingByte;
        text.nearestFilter = c.nearestText;
        renderer->SetDrawFilter(c.chosen);
        Draw("\\iS[3]a", 10, 10);
        EXPECT_EQ(BoxOf(kIconColour), (Box{10, 10, 17, 17}));
        EXPECT_EQ(static_cast<int>(renderer->GetDrawFilter()), static_cast<int>(c.after));
    }
}

} // namespace
