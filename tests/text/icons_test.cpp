// The icon table: list files and file names give the numbers, and loading makes and replaces the
// images on the main screen.

#include "picture/picture_fixture.h"
#include "shell/main_window.h"
#include "text/icons.h"

#include <gtest/gtest.h>

namespace {

// ReadIconNumber reads count characters from first as atoi would: leading zeros, a sign or a
// leading space, stopping at the first non-digit. "icon+12" with count 3 reads "+12", and count 4
// cuts 12345 to 1234. A start at or past the text's end gives 0.
TEST(IconNumbersTest, ReadLikeTheCLibrarysAtoi) {
    const std::vector<std::tuple<std::string, size_t, size_t, int32_t>> cases{
        {"icon0012.png", 4, 4, 12}, {"face.png", 4, 4, 0},     {"icon 42x.png", 4, 4, 42},
        {"icon-7.png", 4, 4, -7},   {"icon+12.png", 4, 3, 12}, {"icon12345.png", 4, 4, 1234},
        {"icon", 4, 4, 0},          {"ic", 4, 4, 0},
    };
    for (const auto& [text, first, count, number] : cases) {
        EXPECT_EQ(ReadIconNumber(text, first, count), number) << text;
    }
}

// Every line is prefixed with BasicData/. Characters 4 to 7 of the line as written give the
// number, so "sub/icon0021.png" reads "icon" and gets 0.
TEST(IconListTest, EachLineNamesAnIconNumberedByItsCharactersFourToSeven) {
    EXPECT_EQ(
        IconCandidatesFromList("icon0001.png\nface.png"),
        (std::vector<IconCandidate>{{"BasicData/icon0001.png", 1}, {"BasicData/face.png", 0}}));
    // Carriage returns go, an empty line carries no number, the text ends at a zero byte.
    using namespace std::string_literals;
    // The s suffix makes a std::string that keeps the zero byte and what follows; without it the
    // literal would end at the zero and the zero-byte case would go untested.
    EXPECT_EQ(IconCandidatesFromList("icon0020.png\r\n\r\nsub/icon0021.png\n\0icon0022.png"s),
              (std::vector<IconCandidate>{{"BasicData/icon0020.png", 20},
                                          {"BasicData/sub/icon0021.png", 0}}));
    EXPECT_TRUE(IconCandidatesFromList("").empty());
}

// Names are matched without regard to case. Three-digit names keep their input order, not numeric
// order, and a non-numeric one like iconabc gets 0. Four-digit names follow only above 999, so
// icon0007 and icon07 are dropped, as is other.png.
TEST(IconFileNamesTest, ThreeDigitNamesFirstThenFourDigitOnesAboveNineHundredNinetyNine) {
    EXPECT_EQ(
        IconCandidatesFromFileNames({"ICON012.PNG", "icon0007.png", "icon007.png", "icon07.png",
                                     "icon1000.png", "iconabc.png", "other.png"}),
        (std::vector<IconCandidate>{{"BasicData/ICON012.PNG", 12},
                                    {"BasicData/icon007.png", 7},
                                    {"BasicData/iconabc.png", 0},
                                    {"BasicData/icon1000.png", 1000}}));
}

class IconLoadTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        // If the base setup failed fatally, the window is not bound and the test ends there.
        if (HasFatalFailure()) {
            return;
        }
        SetMainWindow(window.get(), screen.get());
    }
    void TearDown() override {
        SetMainWindow(nullptr, nullptr);
        PictureTest::TearDown();
    }
    void WriteIcon(const std::string& name, int width, int height) {
        WriteImage("BasicData/" + name, width, height, [](int, int) { return Rgb(9, 9, 9); });
    }
    static IconTable& Table() { return ctx().icons; }
};

// Without a list, the handle table is sized to the highest number plus one, here 1001. icon0009 is
// four digits but not above 999, so it stays empty. The size tables have 10000 entries here
// regardless of that size.
TEST_F(IconLoadTest, WithoutAListTheFilesOnDiskAreNumberedByName) {
    WriteIcon("icon007.png", 12, 10);
    WriteIcon("icon1000.png", 8, 6);
    WriteIcon("icon0009.png", 8, 6);
    LoadIcons();
    ASSERT_EQ(Table().handles.size(), 1001u);
    EXPECT_GT(Table().handles[7], 0);
    EXPECT_GT(Table().handles[1000], 0);
    EXPECT_EQ(Table().handles[9], 0);
    EXPECT_EQ(Table().widths[7], 12);
    EXPECT_EQ(Table().heights[7], 10);
    EXPECT_EQ(Table().widths[1000], 8);
    EXPECT_EQ(Table().widths.size(), 10000u);
    EXPECT_EQ(Table().heights[9], 0);
}

TEST_F(IconLoadTest, AListNamesTheIconsAndReloadingReplacesThem) {
    WriteIcon("icon007.png", 12, 10);
    LoadIcons();
    const int32_t old = Table().handles[7];
    ASSERT_GT(old, 0);

    WriteIcon("icon0001.png", 4, 4);
    WriteIcon("face.png", 5, 3);
    // The list names icon 1, face.png (number 0) and a file that does not exist.
    WriteBytes("BasicData/EncodedIconList.xxxxx",
               {'i', 'c',  'o', 'n', '0', '0', '0', '1', '.', 'p', 'n',
                'g', '\n', 'f', 'a', 'c', 'e', '.', 'p', 'n', 'g', '\n',
                'm', 'i',  's', 's', 'i', 'n', 'g', '.', 'p', 'n', 'g'});
    LoadIcons();
    // Icon 7 is no longer listed; its image is gone. A missing file is skipped quietly.
    int width = 0;
    int height = 0;
    // The old handle no longer has a size, so reloading deleted icon 7's image.
    EXPECT_FALSE(renderer->GetImageSize(old, width, height));
    ASSERT_EQ(Table().handles.size(), 2u);
    EXPECT_GT(Table().handles[0], 0);
    EXPECT_GT(Table().handles[1], 0);
    EXPECT_EQ(Table().widths[0], 5);
    EXPECT_EQ(Table().widths[1], 4);
    EXPECT_EQ(Table().widths[7], 0);
    EXPECT_EQ(TakeReport(), "");

    // A list that opens but is empty gives no icons, and the folder is not searched.
    WriteBytes("BasicData/EncodedIconList.xxxxx", {});
    LoadIcons();
    EXPECT_TRUE(Table().handles.empty());
}

} // namespace
