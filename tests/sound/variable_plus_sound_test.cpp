// The sound items of the variable-operation-plus command's runtime values: the current BGM and
// BGS numbers and their playing position and length.

#include "commands/variable_plus_values.h"
#include "sound/sound_fixture.h"

namespace {

constexpr int32_t BgmNumber = 1, BgsNumber = 2, BgmPosition = 3, BgsPosition = 4;
constexpr int32_t BgmLength = 5, BgsLength = 6;

class VariablePlusSoundTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        SetList(ChannelBgm, {{"field.ogg"}, {"battle.ogg"}});
        SetList(ChannelBgs, {{"rain.ogg"}});
        kit.positionMs = 1234;
        kit.lengthMs = 56789;
    }
    static int32_t Item(int32_t item) {
        const EventInterpreter context;
        return RuntimeValue(context, item);
    }
};

TEST_F(VariablePlusSoundTest, TheCurrentBgmWithItsPositionAndLength) {
    EXPECT_EQ(Item(BgmNumber), -1) << "nothing plays";
    EXPECT_EQ(Item(BgmPosition), 0);
    EXPECT_EQ(Item(BgmLength), 0);
    PlayChannelSound(ChannelBgm, 1, 0, 0, 0);
    Frames(2);
    EXPECT_EQ(Item(BgmNumber), 1);
    EXPECT_EQ(Item(BgmPosition), 1234);
    EXPECT_EQ(Item(BgmLength), 56789);
    EXPECT_EQ(Item(BgsNumber), -1);
    EXPECT_EQ(Item(BgsPosition), 0);
    EXPECT_EQ(Item(BgsLength), 0);
    PlayChannelSound(ChannelBgs, 0, 0, 0, 0);
    Frames(2);
    EXPECT_EQ(Item(BgsNumber), 0);
    EXPECT_EQ(Item(BgsPosition), 1234);
    kit.playing[manager().bgmHandle] = false;
    EXPECT_EQ(Item(BgmPosition), 0) << "a BGM that does not play";
    EXPECT_EQ(Item(BgmLength), 0);
}

TEST_F(VariablePlusSoundTest, ANumberPastTheDefinedEntriesReadsMinusOne) {
    // The list's spare entries, which plays by file name use, follow the two defined ones.
    saved().currentBgmId = 2;
    EXPECT_EQ(Item(BgmNumber), -1);
    saved().currentBgmId = 1;
    EXPECT_EQ(Item(BgmNumber), 1);
}

} // namespace
