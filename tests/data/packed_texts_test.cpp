/*
 * Tests PackedTexts, a list of texts kept in one buffer, by building lists through Packed and
 * comparing ToVector with plain vectors. Set is checked with shorter, longer, empty and
 * equal-length replacements, with a source text taken from the same list, and over many
 * replacements that must still compare equal to a freshly built list. InsertEmpty, Resize and
 * ShrinkToFit are checked to add or keep empty texts.
 */
#include "data/packed_texts.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Appends in order, so index k of the result holds texts[k].
PackedTexts Packed(const Texts& texts) {
    PackedTexts packed;
    for (const std::string& text : texts) {
        packed.Append(text);
    }
    return packed;
}

TEST(PackedTextsTest, SetsKeepEveryOtherText) {
    struct Case {
        const char* name;
        size_t index;
        std::string text;
        Texts expected;
    };
    const Case cases[] = {
        {"shorter, in place", 1, "b", {"alpha", "b", "gamma"}},
        {"longer, moved to the end",
         0,
         "a much longer text",
         {"a much longer text", "beta", "gamma"}},
        {"empty", 2, "", {"alpha", "beta", ""}},
        {"same length", 1, "BETA", {"alpha", "BETA", "gamma"}},
    };
    for (const Case& c : cases) {
        PackedTexts packed = Packed({"alpha", "beta", "gamma"});
        packed.Set(c.index, c.text);
        EXPECT_EQ(packed.ToVector(), c.expected) << c.name;
    }
}

TEST(PackedTextsTest, ATextCopiedFromTheSameListSurvivesTheBufferMoving) {
    PackedTexts packed = Packed({"short", std::string(100, 'x')});
    // The longer text moves to the end of the buffer, which may move the buffer it is read from.
    packed.Set(0, packed[1]);
    // Both entries must hold the 100 'x' text, so Set has to keep its argument's bytes even though
    // packed[1] refers into the list being grown.
    EXPECT_EQ(packed.ToVector(), (Texts{std::string(100, 'x'), std::string(100, 'x')}));
}

TEST(PackedTextsTest, TextsStayRightWhileReplacedTextsAreCompactedAway) {
    PackedTexts packed = Packed({"", "kept"});
    std::string last;
    // Each pass replaces text 0 with a new text, leaving 20000 replaced texts behind; only the
    // last may remain visible.
    for (int i = 0; i < 20000; ++i) {
        last = "text number " + std::to_string(i);
        packed.Set(0, last);
    }
    EXPECT_EQ(packed.ToVector(), (Texts{last, "kept"}));
    PackedTexts fresh = Packed({last, "kept"});
    // The compacted list must compare equal to a list built directly from the same two texts.
    EXPECT_TRUE(packed == fresh);
}

TEST(PackedTextsTest, ResizeAndInsertAddEmptyTexts) {
    PackedTexts packed = Packed({"a", "b", "c"});
    packed.InsertEmpty(1, 2);
    EXPECT_EQ(packed.ToVector(), (Texts{"a", "", "", "b", "c"}));
    // Shrinking to 2 drops "b" and "c"; growing back to 3 then adds an empty text and does not
    // bring back "c".
    packed.Resize(2);
    packed.Resize(3);
    EXPECT_EQ(packed.ToVector(), (Texts{"a", "", ""}));
    packed.ShrinkToFit();
    EXPECT_EQ(packed.ToVector(), (Texts{"a", "", ""}));
}

} // namespace
