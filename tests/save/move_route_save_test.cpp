/*
 * Exercises the move route format by writing routes with WriteMoveRoute and reading them back with
 * ReadMoveRoute through the SaveBytes and stream helpers. A route is six option bytes and an int32
 * command count. Each command then has a code byte, an argument-count byte, its int32 arguments
 * and a text with a one-byte length. The tests pin the byte order, the limits the writer applies,
 * the ceiling on the command count and when the underrun flag is set.
 */
#include "save/move_route_save.h"
#include "save/save_bytes.h"

#include <gtest/gtest.h>

namespace {

MoveRoute MakeRoute(std::array<uint8_t, 6> options, std::vector<MoveRouteCommand> commands) {
    MoveRoute route;
    route.options = options;
    route.commands = std::move(commands);
    return route;
}

TEST(MoveRouteSaveTest, WritesOptionsInStoredOrderAndCommandsWithByteCounts) {
    // Options {13,10,11,12,14,15} come out as 10 to 15, so the stored order is options 1, 2, 3, 0,
    // 4, 5.
    const MoveRoute route =
        MakeRoute({13, 10, 11, 12, 14, 15}, {{7, {1, -2}, "0123456789"}, {42, {}, ""}});
    const SaveBytes expected = SaveBytes()
                                   .U8(10)
                                   .U8(11)
                                   .U8(12)
                                   .U8(13)
                                   .U8(14)
                                   .U8(15)
                                   .I32(2)
                                   .U8(7)
                                   .U8(2)
                                   .I32(1)
                                   .I32(-2)
                                   .Text("0123456789", 1)
                                   .U8(42)
                                   .U8(0)
                                   .Text("", 1);
    EXPECT_EQ(WrittenBytes([&](SaveStream& s) { WriteMoveRoute(s, route); }), expected.bytes);
    // Offset 20 comes after six option bytes, the four-byte count, the code and argument-count
    // bytes and two int32 arguments. The length byte there is the character count plus one.
    ASSERT_EQ(expected.bytes[6 + 4 + 2 + 8], 11) << "10 characters give the length byte 11";

    SaveStream stream = ReadingStream(expected.bytes);
    MoveRoute read;
    ASSERT_TRUE(ReadMoveRoute(stream, read));
    EXPECT_EQ(read, route);
    EXPECT_EQ(stream.position, static_cast<int32_t>(expected.bytes.size()));
}

TEST(MoveRouteSaveTest, CountsBeyondTheLayoutAreCutWhenWritten) {
    // Both counts are single bytes, so 300 arguments keep 255, and 300 characters keep 254 because
    // the length byte is the character count plus one.
    MoveRouteCommand command{1, std::vector<int32_t>(300, 5), std::string(300, 'a')};
    const std::vector<uint8_t> bytes =
        WrittenBytes([&](SaveStream& s) { WriteMoveRoute(s, MakeRoute({}, {command})); });
    SaveStream stream = ReadingStream(bytes);
    MoveRoute read;
    ASSERT_TRUE(ReadMoveRoute(stream, read));
    EXPECT_EQ(read.commands[0].arguments, std::vector<int32_t>(255, 5));
    EXPECT_EQ(read.commands[0].text, std::string(254, 'a'));
}

TEST(MoveRouteSaveTest, ARouteOfMoreThan65536CommandsIsRefusedUntouched) {
    const auto routeOf = [](int32_t count) {
        SaveBytes bytes;
        bytes.Repeat(6, [](SaveBytes& b) { b.U8(3); }).I32(count);
        bytes.Repeat(count, [](SaveBytes& b) { b.U8(1).U8(0).Text("", 1); });
        return bytes.bytes;
    };
    MoveRoute route = MakeRoute({}, {{9, {}, "kept"}});
    // One command past 65536 is refused without an underrun, although every byte is present, and
    // the route keeps its old command.
    SaveStream tooLong = ReadingStream(routeOf(65537));
    EXPECT_FALSE(ReadMoveRoute(tooLong, route));
    EXPECT_FALSE(tooLong.underrun);
    ASSERT_EQ(route.commands.size(), 1u);
    EXPECT_EQ(route.commands[0].text, "kept");

    SaveStream longest = ReadingStream(routeOf(65536));
    EXPECT_TRUE(ReadMoveRoute(longest, route));
    EXPECT_EQ(route.commands.size(), 65536u);
}

TEST(MoveRouteSaveTest, ShortOrDamagedDataSetsUnderrun) {
    const std::vector<uint8_t> whole = SaveBytes()
                                           .Repeat(6, [](SaveBytes& b) { b.U8(0); })
                                           .I32(1)
                                           .U8(5)
                                           .U8(1)
                                           .I32(77)
                                           .Text("ab", 1)
                                           .bytes;
    // Every prefix shorter than the whole route, the empty one included, must fail and set
    // underrun.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SaveStream stream = ReadingStream(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
        MoveRoute route;
        EXPECT_FALSE(ReadMoveRoute(stream, route)) << cut;
        EXPECT_TRUE(stream.underrun) << cut;
    }
    // A count that the bytes left cannot hold is damage, refused before anything is allocated.
    for (int32_t count : {-1, 1000}) {
        SaveStream stream =
            ReadingStream(SaveBytes().Repeat(6, [](SaveBytes& b) { b.U8(0); }).I32(count).bytes);
        MoveRoute route;
        EXPECT_FALSE(ReadMoveRoute(stream, route)) << count;
        EXPECT_TRUE(stream.underrun) << count;
        // The position stays right after the six option bytes, as though the refused count had not
        // been consumed.
        EXPECT_EQ(stream.position, 6) << count;
    }
}

} // namespace
