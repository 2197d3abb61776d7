// The variable part of a save: its byte layout, the shapes a read leaves in a fresh store, the
// refused counts, the random state and the older text layouts.

#include "app/context.h"
#include "save/save_stream.h"
#include "save/variables_part.h"
#include "shell/random_generator.h"
#include "writer/byte_writer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The generator's tick source for every test here, installed by SetUp, so a saved state of 0,
// which reseeds from the ticks, leads to a state the test can compare with this same function.
uint32_t FixedTick() {
    return 4242;
}

class VariablesPartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ResetContext comes first so that the tick hook set on the next line holds for the whole
        // test.
        ResetContext();
        ctx().randomGenerator.tickCount = FixedTick;
    }

    // Writes the store twice: a measuring pass finds the length, and a writing pass fills a buffer
    // of that length. The EXPECT_EQ fails the test if the two passes disagree, for example if one
    // mode skips a field. Only the bytes up to the final position are returned.
    Bytes Write(const VariableStore& store) {
        SaveStream stream;
        stream.BeginMeasuring();
        WriteVariablesToSave(stream, store);
        const int32_t measured = stream.position;
        stream.BeginWriting(measured);
        WriteVariablesToSave(stream, store);
        EXPECT_EQ(stream.position, measured);
        return Bytes(stream.buffer.begin(), stream.buffer.begin() + stream.position);
    }

    // A store sized for a game with the given number of common events, as the loaders give it.
    VariableStore FreshStore(size_t commonEvents) {
        // ConstructVariableStore shapes the common tables from this list. FreshStore(25) gives 25
        // common entries, each with 100 zeroed numbers and 5 empty texts, as
        // SavedShapesMeetTheFreshStore checks.
        ctx().commonEventList.resize(commonEvents);
        VariableStore store;
        ConstructVariableStore(store, &ctx().activeGameState);
        return store;
    }

    // The format version is set after BeginReading and before the read, because the text layout
    // depends on it. When out is given it receives the stream in its final state, so a caller can
    // inspect underrun.
    bool Read(const Bytes& bytes, VariableStore& store, bool restoreRandom = false,
              int16_t version = CurrentSaveFormatVersion, SaveStream* out = nullptr) {
        SaveStream stream;
        stream.BeginReading(bytes);
        stream.formatVersion = version;
        const bool read = ReadVariablesFromSave(stream, store, restoreRandom);
        if (out != nullptr) {
            *out = std::move(stream);
        }
        return read;
    }
};

// The part of a store whose areas are given, with empty common tables.
struct PartBuilder {
    // Holds the bytes of a variable part under construction. The constructor writes the random
    // state as the first int32, and the other methods append the later fields in order.
    writer::ByteWriter bytes;
    explicit PartBuilder(int32_t randomState) { bytes.Int32(randomState); }
    PartBuilder& NoMaps() {
        bytes.Int32(0);
        return *this;
    }
    // Writes the group count and then, for each group, its int32 count followed by its values.
    PartBuilder& Groups(const std::vector<std::vector<int32_t>>& groups) {
        bytes.Int32(static_cast<int32_t>(groups.size()));
        for (const auto& group : groups) {
            bytes.Int32(static_cast<int32_t>(group.size()));
            for (int32_t v : group) {
                bytes.Int32(v);
            }
        }
        return *this;
    }
    // Appends a raw int32. Tests use it for the string count, both common-entry counts, and counts
    // that must be refused.
    PartBuilder& Count(int32_t n) {
        bytes.Int32(n);
        return *this;
    }
};

// The bytes are little-endian. A map or event count is an int32, but the number of values of one
// event, and of one common entry, is a single byte. A text is an int32 length that includes its
// terminating zero, then its bytes, then that zero: "ab" gives 3, 'a', 'b', 0, and "" gives 1, 0.
TEST_F(VariablesPartTest, LayoutFieldByField) {
    VariableStore store;
    store.mapEventSelfVariables = {{}, {{}, {7, -1}}};
    store.variableGroups = {{5}, {}};
    store.stringVariables = {"ab", ""};
    store.commonSelfNumbers = {{3}};
    store.commonSelfTexts = {{"x"}};
    // The four distinct bytes make the byte order visible: the value is expected as 04 03 02 01.
    ctx().randomGenerator.state = 0x01020304;
    ctx().randomGenerator.seeded = true;

    const Bytes expected{
        0x04, 0x03, 0x02, 0x01,                              // random state
        2,    0,    0,    0,                                 // two maps
        0,    0,    0,    0,                                 // map 0: no events
        2,    0,    0,    0,                                 // map 1: two events
        0,                                                   // event 0: no values
        2,    7,    0,    0,    0,   0xFF, 0xFF, 0xFF, 0xFF, // event 1: 7, -1
        2,    0,    0,    0,                                 // two groups
        1,    0,    0,    0,    5,   0,    0,    0,          // group 0: 5
        0,    0,    0,    0,                                 // group 1 empty
        2,    0,    0,    0,                                 // two strings
        3,    0,    0,    0,    'a', 'b',  0,                //
        1,    0,    0,    0,    0,                           //
        1,    0,    0,    0,                                 // one common entry
        1,    3,    0,    0,    0,                           // one number: 3
        1,    0,    0,    0,                                 // one text entry
        1,    2,    0,    0,    0,   'x',  0,                // one text: "x"
    };
    EXPECT_EQ(Write(store), expected);
    // The state is read back after the write and must be unchanged.
    EXPECT_EQ(ctx().randomGenerator.state, 0x01020304u) << "writing must not step the generator";
}

// Every part except the second string survives a round trip unchanged. That string is 32005 bytes
// when written and comes back cut to its first 32000. The writes at [2][99] and [1][4] fall inside
// the shape FreshStore gives each common entry.
TEST_F(VariablesPartTest, ReadBackGivesTheStoreWrittenWithLongTextsCut) {
    VariableStore written = FreshStore(3);
    written.mapEventSelfVariables = {{{1, 2, 3}}};
    written.variableGroups[0].assign(20, 9);
    written.stringVariables = {"hello", std::string(32005, 'q')};
    written.commonSelfNumbers[2][99] = -5;
    written.commonSelfTexts[1][4] = "self";
    const Bytes bytes = Write(written);

    VariableStore read = FreshStore(3);
    ASSERT_TRUE(Read(bytes, read));
    EXPECT_EQ(read.mapEventSelfVariables, written.mapEventSelfVariables);
    EXPECT_EQ(read.variableGroups, written.variableGroups);
    EXPECT_EQ(read.commonSelfNumbers, written.commonSelfNumbers);
    EXPECT_EQ(read.commonSelfTexts, written.commonSelfTexts);
    ASSERT_EQ(read.stringVariables.size(), 2u);
    EXPECT_EQ(read.stringVariables[0], "hello");
    EXPECT_EQ(read.stringVariables[1], std::string(32000, 'q'));
}

// A read keeps the fresh store's shapes where they are larger. Group 0 stays 100 long, with the 50
// saved values (4) first and zeros after, not the old 8s. The two old strings become empty because
// the save holds none. Common entries 0 to 19 take the saved shape, for example {19} and no texts,
// while entries 20 to 24, which the save lacks, keep the fresh shape.
TEST_F(VariablesPartTest, SavedShapesMeetTheFreshStore) {
    PartBuilder part(1);
    part.NoMaps().Groups({std::vector<int32_t>(50, 4), {}, {}});
    part.Count(0);  // strings
    part.Count(20); // common numbers: 20 entries of one value
    for (int i = 0; i < 20; ++i) {
        // Each common number entry is a value-count byte of 1 followed by its one int32 value.
        part.bytes.Byte(1);
        part.bytes.Int32(i);
    }
    part.Count(20); // common texts: 20 entries of no text
    for (int i = 0; i < 20; ++i) {
        part.bytes.Byte(0);
    }

    VariableStore store = FreshStore(25);
    store.variableGroups[0].assign(100, 8);
    store.stringVariables = {"old", "old"};
    ASSERT_TRUE(Read(part.bytes.Data(), store));

    ASSERT_EQ(store.variableGroups.size(), 3u);
    ASSERT_EQ(store.variableGroups[0].size(), 100u);
    EXPECT_EQ(store.variableGroups[0][49], 4);
    EXPECT_EQ(store.variableGroups[0][50], 0);
    EXPECT_EQ(store.variableGroups[0][99], 0);
    EXPECT_EQ(store.stringVariables, (std::vector<std::string>{"", ""}));
    ASSERT_EQ(store.commonSelfNumbers.size(), 25u);
    EXPECT_EQ(store.commonSelfNumbers[19], std::vector<int32_t>{19});
    EXPECT_EQ(store.commonSelfNumbers[20], std::vector<int32_t>(100, 0));
    EXPECT_EQ(store.commonSelfNumbers[24], std::vector<int32_t>(100, 0));
    ASSERT_EQ(store.commonSelfTexts.size(), 25u);
    EXPECT_TRUE(store.commonSelfTexts[19].empty());
    EXPECT_EQ(store.commonSelfTexts[24], std::vector<std::string>(5));
}

// A group count of up to 9999 is accepted and 10000 is refused. A common-entry count of up to
// 10000 is accepted and 10001 is refused, even though the store here has one common event. A
// negative count is refused. Each group is written as an empty count, and each common entry as a
// zero byte.
TEST_F(VariablesPartTest, CountLimits) {
    struct Case {
        const char* name;
        int32_t groups;
        int32_t commons;
        bool accepted;
    };
    const Case cases[] = {
        {"9,999 groups", 9999, 0, true},           {"10,000 groups", 10000, 0, false},
        {"10,000 common entries", 0, 10000, true}, {"10,001 common entries", 0, 10001, false},
        {"negative groups", -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartBuilder part(1);
        part.NoMaps().Count(c.groups);
        for (int32_t g = 0; g < c.groups; ++g) {
            part.bytes.Int32(0);
        }
        part.Count(0).Count(c.commons);
        for (int32_t e = 0; e < c.commons; ++e) {
            part.bytes.Byte(0);
        }
        part.Count(0);
        VariableStore store = FreshStore(1);
        SaveStream stream;
        EXPECT_EQ(Read(part.bytes.Data(), store, false, CurrentSaveFormatVersion, &stream),
                  c.accepted);
        // The builder writes every entry it promises, so a refusal comes from the count check
        // rather than from running out of bytes. It is reported only through the return value.
        EXPECT_FALSE(stream.underrun) << "a refused count is no underrun";
    }
}

// The part ends while the event still owes two of its three values, so the read fails with an
// underrun. The generator already holds 777 at that point, which shows the state is restored
// before the maps are read.
TEST_F(VariablesPartTest, RandomStateIsRestoredFirstAndKeptAfterAnUnderrun) {
    // The state, one map with one event that promises 3 values and holds one.
    writer::ByteWriter part;
    part.Int32(777);
    part.Int32(1);
    part.Int32(1);
    part.Byte(3);
    part.Int32(5);
    VariableStore store = FreshStore(1);
    SaveStream stream;
    EXPECT_FALSE(Read(part.Data(), store, true, CurrentSaveFormatVersion, &stream));
    EXPECT_TRUE(stream.underrun);
    EXPECT_EQ(ctx().randomGenerator.state, 777u);

    ctx().randomGenerator.state = 55;
    VariableStore other = FreshStore(1);
    // The result is ignored; only the generator state matters here.
    Read(part.Data(), other, false);
    EXPECT_EQ(ctx().randomGenerator.state, 55u) << "restoreRandom false leaves the generator";

    writer::ByteWriter zero;
    zero.Int32(0);
    // The part holds only the state 0, so the read stops right after it. The result is ignored
    // while the reseed from FixedTick is checked.
    Read(zero.Data(), other, true);
    EXPECT_EQ(ctx().randomGenerator.state, FixedTick()) << "a saved 0 reseeds from the ticks";
}

// The draw made right after the write is recorded, and the generator is then moved on. Restoring
// the written state must make the same draw give that number again.
TEST_F(VariablesPartTest, NextRandomNumberContinuesTheSavedSequence) {
    StepRandom(2, 123456);
    const Bytes bytes = Write(FreshStore(1));
    const uint32_t expectedNext = StepRandom(0, 0);
    StepRandom(2, 99);
    VariableStore store = FreshStore(1);
    ASSERT_TRUE(Read(bytes, store, true));
    EXPECT_EQ(StepRandom(0, 0), expectedNext);
}

// A colour block in the older two-byte form and in the current form with its length byte.
const Bytes LegacyColourText = {0x01, 0x02, 0x0E, 0x0E, 0x11, 0x01, 'a', 'b', 'c'};
// The same colour block and "abc" as LegacyColourText, with one length byte inserted after the
// first byte.
const std::string CurrentColourText = "\x01\x06\x02\x0E\x0E\x11\x01"
                                      "abc";

// A version of 110 reads a 16-bit text length; 111 and later read a 32-bit one. Below 125 (110,
// 111, 124) the legacy block is converted to the current form; 125 and 142 keep the bytes as
// saved.
TEST_F(VariablesPartTest, TextLayoutAndBlocksFollowTheVersion) {
    // String variable 0 and text 5 of common event 0 hold a colour block in the legacy form, with
    // a 16-bit length before version 111 and a 32-bit one after.
    auto part = [](bool wide) {
        PartBuilder p(1);
        auto text = [&p, wide] {
            // The length counts the terminating zero written after the text, so 9 bytes give 10.
            const auto length = static_cast<int32_t>(LegacyColourText.size() + 1);
            wide ? p.bytes.Int32(length) : p.bytes.Int16(static_cast<int16_t>(length));
            p.bytes.Bytes(LegacyColourText);
            p.bytes.Byte(0);
        };
        // No maps, zero groups, one string variable holding the text.
        p.NoMaps().Count(0).Count(1);
        text();
        // Zero common number entries, then one common text entry with a count byte of 1 and the
        // text.
        p.Count(0).Count(1);
        p.bytes.Byte(1);
        text();
        return p.bytes.Take();
    };
    struct Case {
        int16_t version;
        bool wide;
        bool upgraded;
    };
    const std::string legacy(LegacyColourText.begin(), LegacyColourText.end());
    for (const Case c : {Case{110, false, true}, Case{111, true, true}, Case{124, true, true},
                         Case{125, true, false}, Case{142, true, false}}) {
        SCOPED_TRACE(c.version);
        VariableStore store = FreshStore(1);
        ASSERT_TRUE(Read(part(c.wide), store, false, c.version));
        const std::string& expected = c.upgraded ? CurrentColourText : legacy;
        ASSERT_FALSE(store.stringVariables.empty());
        EXPECT_EQ(store.stringVariables[0], expected);
        ASSERT_EQ(store.commonSelfTexts.at(0).size(), 1u);
        EXPECT_EQ(store.commonSelfTexts[0][0], expected);
    }
}

} // namespace
