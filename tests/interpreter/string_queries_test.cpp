/*
 * Checks the query operation (kind 5), whose source text starts with a <<KEYWORD>> and whose
 * answer replaces the target. Ask first writes "unchanged" into the target, so a query that stored
 * nothing would show. It then runs the text as source 0 and returns the target. The cases cover
 * file and folder checks in the game folder, column widths and cutting, common event and picture
 * names, and the fallback of reading an unknown keyword as a file name.
 */
#include "interpreter/string_operation_fixture.h"

namespace {

constexpr int32_t Query = 5;

class StringQueriesTest : public StringOperationTest {
protected:
    static std::string Ask(const std::string& source) {
        SetText(StrTarget, "unchanged");
        RunOnText(StrOperation(Query), source);
        return Text(StrTarget);
    }
};

// The file is written as "Theme.ogg", yet the lowercase, wildcard and backslash forms all find it.
// A path that climbs out through ".." and back into the same folder answers 0. A file does not
// count as a directory. GET_SOUNDTIME gives -1 both for a file that is not a sound and for a
// missing one.
TEST_F(StringQueriesTest, FilesAndFoldersAreFoundInTheGameFolder) {
    WriteFile("Sound/Theme.ogg", "not a sound");
    const std::pair<std::string, std::string> cases[] = {
        {"<<GET_FILE_EXIST>>Sound/theme.ogg", "1"},
        {"<<GET_FILE_EXIST>>Sound/*.ogg", "1"},
        {"<<GET_FILE_EXIST>>Sound\\Theme.ogg", "1"},
        {"<<GET_FILE_EXIST>>Sound/missing.ogg", "0"},
        {"<<GET_FILE_EXIST>>../" + folder_.Path().filename().string() + "/Sound/Theme.ogg", "0"},
        {"<<GET_DIRECTORY_EXIST>>Sound/", "1"},
        {"<<GET_DIRECTORY_EXIST>>Sound\\", "1"},
        {"<<GET_DIRECTORY_EXIST>>Sound/Theme.ogg", "0"},
        {"<<GET_DIRECTORY_EXIST>>Music", "0"},
        {"<<GET_SOUNDTIME>>Sound/Theme.ogg", "-1"},
        {"<<GET_SOUNDTIME>>Sound/missing.ogg", "-1"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(Ask(source), expected) << source;
    }
}

TEST_F(StringQueriesTest, TextWidthsCountColumns) {
    // Full-width kana count two columns each, so あいう is 6, while the half-width ｱ counts one, and
    // line breaks add nothing. Cutting あいうえ to 5 columns keeps あい (4 columns), because adding う
    // would make 6. A keyword without its closing >> is no query, and the text comes back as
    // written.
    const std::pair<std::string, std::string> cases[] = {
        {"<<GET_STRING_WIDTH_COUNT>>あいう", "6"},
        {"<<GET_STRING_WIDTH_COUNT>>abｱ", "3"},
        {"<<GET_STRING_WIDTH_COUNT>>a\r\nb\nc", "3"},
        // Escape codes count as written.
        {"<<GET_STRING_WIDTH_COUNT>>\\\\v[1]", "5"},
        {"<<CUT_STRING_WIDTH_COUNT=5>>あいうえ", "あい"},
        {"<<CUT_STRING_WIDTH_COUNT=3>>abcdef", "abc"},
        {"<<CUT_STRING_WIDTH_COUNT=5 あいう", "<<CUT_STRING_WIDTH_COUNT=5 あいう"},
    };
    for (const auto& [source, expected] : cases) {
        EXPECT_EQ(Ask(source), expected) << source;
    }
}

TEST_F(StringQueriesTest, NamesOfCommonEventsAndPictures) {
    // Names are looked up in CommonEventNameIndex: a known name gives its number and an unknown
    // one gives -1. A picture with no file gives <<NotFound>>.
    ctx().interpreter.CommonEventNameIndex = {{"Helper", 2}};
    EXPECT_EQ(Ask("<<GET_COMMONEVENT_ID_FROM_NAME>>Helper"), "2");
    EXPECT_EQ(Ask("<<GET_COMMONEVENT_ID_FROM_NAME>>Nobody"), "-1");
    EXPECT_EQ(Ask("<<GET_FILENAME_FROM_PICTURE>>7"), "<<NotFound>>");
}

TEST_F(StringQueriesTest, AnUnknownKeywordNamesATextFile) {
    // An unknown keyword is read as a file name. With no such file the answer is <NoFile>; once a
    // file with exactly that name exists, its contents are returned.
    EXPECT_EQ(Ask("<<NO_SUCH_QUERY>>"), "<NoFile>");
    WriteFile("<<NOTE>>", "a file after all");
    EXPECT_EQ(Ask("<<NOTE>>"), "a file after all");
}

} // namespace
