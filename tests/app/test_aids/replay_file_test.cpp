// The input replay file: its header and its replay block as the save layout gives it, and the
// files that are refused.

#include "app/test_aids/replay_file.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An arbitrary fingerprint. The header prints it as sixteen hex digits, and a read given any other
// value is refused.
constexpr uint64_t kGame = 0x0123456789abcdefULL;

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A seed entry, 3 frames of "up", 250 frames of "decide" (a run cut at 240) and a seed check.
InputReplay SampleReplay() {
    InputReplay replay;
    // Runs pair a frame count in codes with an input code in values: 3 frames of 0x01, then 240
    // and 10 frames of 0x10. The block shows the two seed codes as 250 and 251, so a run never
    // exceeds 240 frames.
    replay.codes = {ReplaySeedEntry, 3, 240, 10, ReplaySeedCheck};
    replay.values = {-2, 0x01, 0x10, 0x10, 77};
    return replay;
}

TEST(ReplayFile, IsThreeHeaderLinesAndTheReplayInItsSaveLayout) {
    // The frames line is 3 + 240 + 10 = 253. The seed entries add none.
    const std::string file = WriteReplayFile(SampleReplay(), kGame);
    std::string expected = "ZEFT-REPLAY 1\ngame 0123456789abcdef\nframes 253\n";
    // Presence byte, count 5, then code and value: one byte for runs, four for 250 and up.
    const uint8_t block[] = {1,    5,   0,    0,  0,    250, 0xFE, 0xFF, 0xFF, 0xFF, 3,
                             0x01, 240, 0x10, 10, 0x10, 251, 77,   0,    0,    0};
    // The count and every four-byte value are little-endian, so 5 is 5,0,0,0 and -2 is FE FF FF
    // FF.
    expected.append(reinterpret_cast<const char*>(block), sizeof block);
    EXPECT_EQ(file, expected);
}

TEST(ReplayFile, IsReadBackAndPlaysItsRunsFrameByFrame) {
    ReplayFileContents read = ReadReplayFile(Bytes(WriteReplayFile(SampleReplay(), kGame)), kGame);
    ASSERT_TRUE(read.replay.has_value()) << read.error;
    EXPECT_EQ(read.replay->values.front(), -2) << "the generator's state comes first";
    std::vector<uint8_t> codes;
    // Each call hands out one frame's code, expanding runs and passing over seed entries, and
    // yields nothing once the replay is spent.
    while (const std::optional<uint8_t> code = NextReplayCode(*read.replay)) {
        codes.push_back(*code);
    }
    ASSERT_EQ(codes.size(), 253u);
    EXPECT_EQ(codes[0], 0x01);
    // Index 2 ends the 3-frame run, index 3 opens the 240-frame run, and index 252 closes the
    // 10-frame run.
    EXPECT_EQ(codes[2], 0x01);
    EXPECT_EQ(codes[3], 0x10);
    EXPECT_EQ(codes[252], 0x10);
    EXPECT_EQ(read.replay->framesPlayed, 253);
}

TEST(ReplayFile, RefusesFilesThatDoNotMatchTheGame) {
    const std::string good = WriteReplayFile(SampleReplay(), kGame);
    std::string otherVersion = good;
    // Index 12 is the version digit after the "ZEFT-REPLAY " prefix.
    otherVersion[12] = '2';
    std::string longer = good;
    // The header now names one frame more than the runs supply.
    longer.replace(longer.find("frames 253"), 10, "frames 254");
    std::string random(200, '\0');
    for (size_t i = 0; i < random.size(); ++i) {
        random[i] = static_cast<char>(i * 97 + 13);
    }
    struct Case {
        const char* what;
        std::string bytes;
        uint64_t game;
        std::string error;
    };
    const Case cases[] = {
        {"another game", good, kGame + 1,
         "was recorded with another game, or another version of this game"},
        {"another format", otherVersion, kGame, "is an input replay of another format version (2)"},
        {"cut in its entries", good.substr(0, good.size() - 3), kGame, "is cut short or damaged"},
        {"cut in its header", good.substr(0, 20), kGame, "has a damaged header"},
        {"fewer frames than named", longer, kGame,
         "is cut short or damaged: its input does not last the frames it names"},
        {"random bytes", random, kGame, "is not an input replay"},
        {"empty", "", kGame, "is not an input replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplayFileContents read = ReadReplayFile(Bytes(c.bytes), c.game);
        EXPECT_FALSE(read.replay.has_value());
        EXPECT_EQ(read.error, c.error);
    }
}

TEST(ReplayFile, FingerprintTellsFilesAndTheirBoundariesApart) {
    // Moving a byte from one input to the next changes the value, so boundaries count as well as
    // content, while the same inputs give the same value each time.
    const uint64_t ab = GameFingerprint({{'a', 'b'}, {}});
    EXPECT_NE(ab, GameFingerprint({{'a'}, {'b'}}));
    EXPECT_NE(ab, GameFingerprint({{'a', 'c'}, {}}));
    EXPECT_EQ(ab, GameFingerprint({{'a', 'b'}, {}}));
}

} // namespace
