/*
 * Checks the replay block of a save. Writing always yields the lone flag byte 0. Reading a flag of
 * 1 takes an int32 count and that many entries, each a code byte followed by a value whose width
 * depends on the code.
 */
#include "app/context.h"
#include "save/input_replay_save.h"
#include "save/save_bytes.h"
#include "shell/input_replay.h"

#include <gtest/gtest.h>

namespace {

TEST(InputReplaySaveTest, SavesCarryNoReplayAndReadOneThatFollowsItsFlag) {
    EXPECT_EQ(WrittenBytes([](SaveStream& s) { WriteInputReplayToSave(s); }),
              std::vector<uint8_t>{0});

    // Flag 1, two entries: a seed entry with an int32 value and a run of 3 frames of code 0x11.
    const std::vector<uint8_t> bytes =
        SaveBytes().U8(9).U8(1).I32(2).U8(250).I32(-5).U8(3).U8(0x11).U8(0x19).bytes;
    SaveStream stream = ReadingStream(bytes);
    // Skips the leading 9 so reading begins at the flag. Reading stops after the second entry at
    // 13, leaving the final 0x19 of the 14 bytes unread.
    stream.position = 1;
    InputReplay replay;
    ASSERT_TRUE(ReadInputReplayFromSave(stream, replay));
    EXPECT_EQ(replay.codes, std::vector<uint8_t>({250, 3}));
    EXPECT_EQ(replay.values, std::vector<int32_t>({-5, 0x11}));
    EXPECT_EQ(stream.position, 13);

    SaveStream absent = ReadingStream(SaveBytes().U8(0).bytes);
    ASSERT_TRUE(ReadInputReplayFromSave(absent, replay));
    EXPECT_EQ(replay.codes.size(), 2u) << "a flag other than 1 leaves the replay as it was";

    SaveStream cut = ReadingStream(std::vector<uint8_t>(bytes.begin() + 1, bytes.end() - 3));
    InputReplay partial;
    EXPECT_FALSE(ReadInputReplayFromSave(cut, partial));
    EXPECT_TRUE(cut.underrun);
}

} // namespace
