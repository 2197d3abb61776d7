// The save stream's primitives: byte layout, the two writing passes, the underrun rules and text
// conversion.

#include "save/save_stream.h"
#include "shell/shell_state.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Runs the writer in both passes, as the save writer does, and returns the stored bytes.
template <typename Writer> Bytes WriteBothPasses(SaveStream& stream, Writer writer) {
    // The measuring pass only moves position. Its end position sizes the block for the writing
    // pass, and the second run must end at the same position. As the size check shows, the block
    // holds 100 bytes more than measured.
    stream.BeginMeasuring();
    writer(stream);
    const int32_t measured = stream.position;
    stream.BeginWriting(measured);
    writer(stream);
    EXPECT_EQ(stream.position, measured);
    EXPECT_EQ(stream.buffer.size(), static_cast<size_t>(measured) + 100);
    EXPECT_FALSE(stream.overflowed);
    return Bytes(stream.buffer.begin(), stream.buffer.begin() + stream.position);
}

SaveStream Reading(Bytes bytes) {
    SaveStream stream;
    stream.BeginReading(std::move(bytes));
    return stream;
}

// The expected bytes are 0x19, then 0x1234 low byte first, then -2 as FE FF FF FF. "ABC" gets a
// 2-byte length of 4, which counts its closing zero. Each empty text still stores a length of 1
// and the zero, at widths 1, 2 and 4. Raw bytes get no length.
TEST(SaveStream, IntegersAndTextsAreLittleEndianWithCountedZero) {
    SaveStream stream;
    const Bytes bytes = WriteBothPasses(stream, [](SaveStream& s) {
        s.PutU8(0x19);
        s.PutU16(0x1234);
        s.PutI32(-2);
        s.PutText("ABC", 2);
        s.PutText("", 1);
        s.PutText("", 2);
        s.PutText("", 4);
        s.PutBytes(Bytes{7, 8});
    });
    const Bytes expected{0x19, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x00, 'A',  'B', 'C', 0,
                         0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 7,   8};
    EXPECT_EQ(bytes, expected);

    SaveStream reader = Reading(bytes);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    std::string title = "x";
    std::string empty1 = "x";
    std::string empty2 = "x";
    std::string empty4 = "x";
    Bytes raw(2);
    ASSERT_TRUE(reader.GetU8(u8) && reader.GetU16(u16) && reader.GetI32(i32) &&
                reader.GetText(2, title) && reader.GetText(1, empty1) &&
                reader.GetText(2, empty2) && reader.GetText(4, empty4) && reader.GetBytes(raw));
    EXPECT_EQ(u8, 0x19);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(title, "ABC");
    EXPECT_EQ(empty1 + empty2 + empty4, "");
    EXPECT_EQ(raw, (Bytes{7, 8}));
    EXPECT_EQ(reader.position, reader.size);
    EXPECT_FALSE(reader.underrun);
}

// Measuring adds each field's size: 4 for the integer, then 4 + 5 + 1 for "hello" with its length
// and zero, giving 14. The 16 leftover bytes stay untouched.
TEST(SaveStream, MeasuringStoresNothingEvenWithAnOldBlock) {
    SaveStream stream;
    stream.buffer.assign(16, 0xAA); // left over from an earlier save
    stream.BeginMeasuring();
    stream.PutI32(0);
    stream.PutText("hello", 4);
    EXPECT_EQ(stream.position, 4 + 4 + 6);
    EXPECT_EQ(Bytes(stream.buffer.begin(), stream.buffer.end()), Bytes(16, 0xAA));
}

// A measured size of 1 gives a block of 1 + 100 = 101 bytes. The 101 bytes fill it exactly, and
// the next byte sets overflowed instead of growing the buffer.
TEST(SaveStream, WriterThatDivergesBetweenPassesIsCaughtNotStoredPastTheBlock) {
    SaveStream stream;
    stream.BeginMeasuring();
    stream.PutU8(1);
    stream.BeginWriting(stream.position);
    stream.PutBytes(Bytes(101, 5)); // fits the 1 + 100 bytes
    EXPECT_FALSE(stream.overflowed);
    stream.PutU8(6);
    EXPECT_TRUE(stream.overflowed);
    EXPECT_EQ(stream.buffer.size(), 101u);
}

struct ShortRead {
    const char* name;
    Bytes bytes;
    int32_t lengthWidth; // 0: read an int32, else a text of that width
    // Where position must stand after the failed read.
    int32_t positionAfter;
};

// In every case the target keeps its old value. A fixed-width read with too few bytes leaves
// position at its start. A text whose length field is whole stops just after that field: when its
// bytes run short, when a 2-byte length of 0x8000 reads as negative, and when the length is zero.
TEST(SaveStream, ShortFieldsSetUnderrunAndStopWhereTheRulesSay) {
    const ShortRead cases[] = {
        {"int32 with 3 bytes left", {1, 2, 3}, 0, 0},
        {"text length itself cut", {5, 0}, 4, 0},
        {"text bytes run past the end", {5, 0, 0, 0, 'a', 'b'}, 4, 4},
        {"two-byte length read as signed", {0x00, 0x80, 'a', 0}, 2, 2},
        {"zero length", {0, 0, 0, 0, 0}, 4, 4},
    };
    for (const ShortRead& c : cases) {
        SCOPED_TRACE(c.name);
        SaveStream stream = Reading(c.bytes);
        bool read = false;
        if (c.lengthWidth == 0) {
            int32_t value = 77;
            read = stream.GetI32(value);
            EXPECT_EQ(value, 77);
        } else {
            std::string text = "kept";
            read = stream.GetText(c.lengthWidth, text);
            EXPECT_EQ(text, "kept");
        }
        EXPECT_FALSE(read);
        EXPECT_TRUE(stream.underrun);
        EXPECT_EQ(stream.position, c.positionAfter);
    }
}

// A run of integers is stored and read as the same integers one by one would be; a run that runs
// out keeps the values read before the missing one and stops at its start.
TEST(SaveStream, IntegerRunsAreSingleIntegersOneAfterTheOther) {
    SaveStream stream;
    const std::vector<int32_t> values = {1, -2, 0x12345678};
    EXPECT_EQ(WriteBothPasses(stream, [&](SaveStream& s) { s.PutI32s(values); }),
              (Bytes{1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}));

    // GetI32s reads only as many values as the vector holds, here two, so the trailing 9 is left
    // unread at position 8.
    SaveStream whole = Reading({7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9});
    std::vector<int32_t> read = {0, 0};
    EXPECT_TRUE(whole.GetI32s(read));
    EXPECT_EQ(read, (std::vector<int32_t>{7, -1}));
    EXPECT_EQ(whole.position, 8);

    // The third value has only 3 bytes. The first two values are stored, the third slot keeps -5,
    // and position stays at the start of the third value, 8.
    SaveStream cut = Reading({7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0});
    std::vector<int32_t> partly = {-5, -5, -5};
    EXPECT_FALSE(cut.GetI32s(partly));
    EXPECT_EQ(partly, (std::vector<int32_t>{7, 8, -5}));
    EXPECT_TRUE(cut.underrun);
    EXPECT_EQ(cut.position, 8);
}

// The failed 2-byte read leaves position at 0, so the 1-byte read still succeeds. That later
// success does not clear underrun.
TEST(SaveStream, UnderrunStaysSetForLaterReaders) {
    SaveStream stream = Reading({1});
    uint16_t wide = 0;
    uint8_t narrow = 0;
    EXPECT_FALSE(stream.GetU16(wide));
    EXPECT_TRUE(stream.GetU8(narrow));
    EXPECT_EQ(narrow, 1);
    EXPECT_TRUE(stream.underrun);
}

// The length of 5 covers 'a', 'b', 0, 'c', 0. The text ends at the first zero, but position moves
// past all five counted bytes, to 1 + 5 = 6.
TEST(SaveStream, TextEndsAtItsFirstZero) {
    SaveStream stream = Reading({5, 'a', 'b', 0, 'c', 0});
    std::string text;
    ASSERT_TRUE(stream.GetText(1, text));
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(stream.position, 6);
}

// Each copy has a 4-byte length of 8 (seven bytes plus the zero). With textsAreUtf8 false, GetText
// converts from the set code page to UTF-8 and copies the 0x01 block bytes unchanged. GetPlainText
// returns the stored bytes as they are.
TEST(SaveStream, LegacyTextsComeOutAsUtf8WithBlocksUnchanged) {
    shellState().TextCodeIndex = 1; // code page 932
    // Hiragana A in code page 932, a formatting block (0x01, length 3, two bytes), then "Z".
    const Bytes legacy{0x82, 0xA0, 0x01, 0x03, 0xAA, 0xBB, 'Z'};
    Bytes file{static_cast<uint8_t>(legacy.size() + 1), 0, 0, 0};
    file.insert(file.end(), legacy.begin(), legacy.end());
    file.push_back(0);
    file.insert(file.end(), file.begin(), file.end()); // the same text twice

    SaveStream stream = Reading(file);
    stream.textsAreUtf8 = false;
    std::string converted;
    std::string plain;
    ASSERT_TRUE(stream.GetText(4, converted));
    ASSERT_TRUE(stream.GetPlainText(4, plain));
    EXPECT_EQ(converted, "\xE3\x81\x82\x01\x03\xAA\xBB"
                         "Z");
    EXPECT_EQ(plain, std::string(legacy.begin(), legacy.end()));
}

// The 253 bytes, 3-byte character and zero make 257 bytes, more than a 1-byte length of at most
// 255 allows. The whole character is dropped rather than split, leaving 253 bytes plus the zero, a
// length of 254.
TEST(SaveStream, TextsTooLongForTheirWidthAreCutAtACharacter) {
    SaveStream stream;
    // 253 ASCII bytes and one 3-byte character: 256 bytes, more than a 1-byte length holds.
    const std::string text = std::string(253, 'a') + "\xE3\x81\x82";
    const Bytes bytes = WriteBothPasses(stream, [&](SaveStream& s) { s.PutText(text, 1); });
    ASSERT_EQ(bytes.size(), 1u + 253 + 1);
    EXPECT_EQ(bytes[0], 254);
    EXPECT_EQ(bytes.back(), 0);
}

// From position 2 of 10 there are 8 bytes left. A count fits when count times size is at most
// that: 2 x 4 = 8 fits, 3 x 4 = 12 does not. Negative counts are refused, and so are products too
// large for the bytes left.
TEST(SaveStream, CountFitsComparesWithTheBytesLeft) {
    SaveStream stream = Reading(Bytes(10, 0));
    stream.position = 2;
    EXPECT_TRUE(stream.CountFits(2, 4));
    EXPECT_FALSE(stream.CountFits(3, 4));
    EXPECT_FALSE(stream.CountFits(-1, 4));
    EXPECT_FALSE(stream.CountFits(INT32_MAX, INT32_MAX));
    // Products beyond 64 bits must not wrap into a small number that seems to fit.
    EXPECT_FALSE(stream.CountFits(INT64_MAX, 4));
    EXPECT_FALSE(stream.CountFits(int64_t{1} << 32, (int64_t{1} << 32) + 1));
    EXPECT_FALSE(stream.CountFits(INT64_MAX / 2 + 1, 2));
    EXPECT_TRUE(stream.CountFits(8, 1));
    EXPECT_FALSE(stream.CountFits(9, 1));
}

// The hold keeps the read in progress across the nested measure-and-write. After the scope ends,
// the reader again has its three bytes, position 2 and size 3, and is not measuring.
TEST(SaveStream, HoldKeepsTheReadInProgressAcrossASecondOwner) {
    SaveStream stream = Reading({1, 2, 3});
    stream.position = 2;
    {
        SaveStreamHold hold(stream);
        stream.BeginMeasuring();
        stream.PutI32(9);
        stream.BeginWriting(stream.position);
        stream.PutI32(9);
        stream.Release();
    }
    EXPECT_EQ(Bytes(stream.buffer.begin(), stream.buffer.end()), (Bytes{1, 2, 3}));
    EXPECT_EQ(stream.position, 2);
    EXPECT_EQ(stream.size, 3);
    EXPECT_FALSE(stream.measuring);
}

} // namespace
