// Save file names: the numbered pattern, slot 0 names, the cache name and the names refused for
// leaving the game folder.

#include "app/context.h"
#include "save/save_names.h"

#include <gtest/gtest.h>

namespace {

// The cases show zero padding to at least two digits: slots below 100 gain a leading zero, wider
// numbers keep all their digits, -1 comes out as "-01", and slot 0 gives the base name alone, with
// no number or extension added.
TEST(SaveNames, NumberedSlotsHaveAtLeastTwoDigits) {
    const struct {
        int32_t slot;
        const char* relative;
    } cases[] = {
        {1, "Save/SaveData01.sav"},    {7, "Save/SaveData07.sav"},    {12, "Save/SaveData12.sav"},
        {100, "Save/SaveData100.sav"}, {123, "Save/SaveData123.sav"}, {-1, "Save/SaveData-01.sav"},
        {0, "Save/SaveData"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RelativeSaveName(c.slot, DefaultSaveBaseName), c.relative) << c.slot;
    }
}

// The full name joins the executable folder and the relative name. The cache name is that whole
// path in lower case, so two spellings that differ only in case name different files but share one
// cache entry.
TEST(SaveNames, FullAndCacheNamesBelowTheGameFolder) {
    ResetContext();
    ctx().shell.ExecutableFolder = "/Games/Quest/";
    const auto numbered = MakeSaveFileName(1, DefaultSaveBaseName);
    ASSERT_TRUE(numbered);
    EXPECT_EQ(numbered->fullName, "/Games/Quest/Save/SaveData01.sav");
    EXPECT_EQ(numbered->cacheName, "/games/quest/save/savedata01.sav");

    const auto upper = MakeSaveFileName(0, "Save/MyFile.sav");
    const auto lower = MakeSaveFileName(0, "save/myfile.sav");
    ASSERT_TRUE(upper && lower);
    EXPECT_NE(upper->fullName, lower->fullName);
    EXPECT_EQ(upper->cacheName, lower->cacheName);
    // Only ASCII capitals are lowered.
    EXPECT_EQ(LowerAscii("\xC3\x84Z"), "\xC3\x84z");
}

// The refused forms are parent steps (even after going down first), drive letters with either
// slash, a colon inside the name, an absolute path and the empty name. For each one,
// MakeSaveFileName gives an empty result.
TEST(SaveNames, NamesThatLeaveTheGameFolderNameNoFile) {
    ResetContext();
    ctx().shell.ExecutableFolder = "/Games/Quest/";
    for (const char* name : {"../up.sav", "D:/x.sav", "a:b.sav", "C:\\save.sav", "/etc/x.sav",
                             "Save/../../x.sav", ""}) {
        EXPECT_FALSE(MakeSaveFileName(0, name)) << name;
    }
}

} // namespace
