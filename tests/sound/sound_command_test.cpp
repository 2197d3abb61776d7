/*
 * Drives the sound event command through its registered route and checks what it leaves behind:
 * the saved sound state, the sound manager's fields, the System database's spare entries and the
 * calls recorded by the fake kit. Run packs operation, channel, number and source into the
 * command's second argument and appends the further arguments. It then pads the list to the
 * route's minimum count and calls the handler with a fresh interpreter context. SetUp registers
 * the commands before any route lookup and gives BGM two list entries and SE one.
 */
#include "commands/commands.h"
#include "data/database_access.h"
#include "interpreter/command_table.h"
#include "sound/sound_fixture.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr int32_t SoundCode = 140;

class SoundCommandTest : public SoundTest {
protected:
    // Order matters: the fixture installs the fakes and database types first, and only then can
    // SetList fill the lists and rebuild the manager's tables.
    void SetUp() override {
        SoundTest::SetUp();
        RegisterSubsystemCommands();
        SetList(ChannelBgm, {{"field.ogg"}, {"town.ogg"}});
        SetList(ChannelSe, {{"hit.wav"}});
    }
    // Runs the command with the option word built from operation, channel, number and source and
    // the further arguments: fade, number operand, start, volume, speed, item 3 or tag.
    CommandResult Run(int32_t operation, int32_t channel, int32_t number, int32_t source,
                      std::vector<int32_t> more = {}, std::string name = "") {
        EventCommand command;
        // Bits 0-3 hold the operation, 4-7 the channel, 8-23 the number and 24 up the source;
        // nothing masks the fields, so each value must fit its width (65535 just fills the
        // number's 16 bits).
        command.arguments = {SoundCode,
                             operation | (channel << 4) | (number << 8) | (source << 24)};
        command.arguments.insert(command.arguments.end(), more.begin(), more.end());
        const CommandRoute& route = RouteOf(SoundCode);
        // Pads with zeros up to the route's minimum so the handler can read every operand; a
        // longer list is never shortened.
        command.arguments.resize(std::max(command.arguments.size(), route.minArguments), 0);
        command.texts = {name};
        EventInterpreter context;
        context.MapId = 3;
        context.CurrentCommand = &command;
        return route.handler(context, command);
    }
};

// Number 1 plays town.ogg and a fade argument of 20 gives a fade length of 21; number 65535 stops
// the channel and marks no current BGM.
TEST_F(SoundCommandTest, PlaysAndStopsByNumber) {
    EXPECT_EQ(Run(0, ChannelBgm, 1, 0, {20}), CommandResult::Next);
    EXPECT_EQ(saved().currentBgmId, 1);
    EXPECT_EQ(manager().bgmFadeLength, 21);
    Run(0, ChannelBgm, 65535, 0, {0});
    EXPECT_EQ(saved().currentBgmId, -1);
}

// Source 1 takes the number from the operand: {0, 1, 2500} is fade 0, operand 1, start 2500 ms;
// for SE, {4, ..., 9} queues a delay of 4 and tag 9.
TEST_F(SoundCommandTest, PlaysByOperandWithAStartPositionAndTag) {
    Run(0, ChannelBgm, 0, 1, {0, 1, 2500});
    EXPECT_THAT(kit.Only({"SetSoundPositionMs"}),
                ElementsAre(Call("SetSoundPositionMs", 2500, manager().bgmHandle)));
    Run(0, ChannelSe, 0, 1, {4, 0, 0, 0, 0, 9});
    EXPECT_EQ(manager().sePlayTags, (std::vector<int32_t>{9}));
    EXPECT_EQ(manager().sePlayDelays, (std::vector<int32_t>{4}));
}

// Operation 1 loads without starting, operation 2 with operand -1 deletes nothing, and operation 2
// by number deletes the loaded handle; operation 3 on BGM ends by deleting the SE sound too.
TEST_F(SoundCommandTest, PreloadsReleasesAndFrees) {
    Run(1, ChannelBgm, 1, 0);
    const int32_t loaded = manager().soundHandles[ChannelBgm][1];
    EXPECT_NE(loaded, 0);
    EXPECT_THAT(kit.Only({"StartSound"}), IsEmpty());
    Run(2, ChannelBgm, 0, 1, {0, -1});
    EXPECT_THAT(kit.Only({"DeleteSound"}), IsEmpty());
    Run(2, ChannelBgm, 1, 0);
    EXPECT_THAT(kit.Only({"DeleteSound"}), ElementsAre(Call("DeleteSound", loaded)));
    Run(1, ChannelSe, 0, 0);
    const int32_t effect = manager().soundHandles[ChannelSe][0];
    Run(3, ChannelBgm, 0, 0);
    EXPECT_THAT(kit.Only({"DeleteSound"}).back(), Call("DeleteSound", effect));
}

// Channels 5 and 15 have no list, so no operation, by number or by file name, loads, starts or
// deletes anything.
TEST_F(SoundCommandTest, ChannelsWithoutAListDoNothing) {
    for (int32_t operation = 0; operation <= 3; ++operation) {
        Run(operation, 5, 0, 0);
        Run(operation, 15, 0, 2, {}, "field.ogg");
    }
    EXPECT_THAT(kit.Only({"Load", "Start", "Delete"}), IsEmpty());
}

TEST_F(SoundCommandTest, PlaysByFileNameThroughASpareEntry) {
    WriteFile("boss.ogg", SoundBytes());
    // Arguments {10, 0, 0, 70, 0, 1500} are fade, operand, start, volume 70, speed 0 and item 3;
    // spare entry 2 (the first after the two defined) stores speed 0 as 100 and item 3 becomes the
    // loop point in ms.
    Run(0, ChannelBgm, 0, 2, {10, 0, 0, 70, 0, 1500}, "boss.ogg");
    EXPECT_EQ(saved().currentBgmId, 2);
    EXPECT_EQ(GetDatabaseText(ctx().SystemDatabase, 1, 2, 0), "boss.ogg");
    EXPECT_EQ(GetDatabaseNumber(ctx().SystemDatabase, 1, 2, 1), 70);
    EXPECT_EQ(GetDatabaseNumber(ctx().SystemDatabase, 1, 2, 2), 100);
    EXPECT_EQ(manager().bgmVolume, 70);
    EXPECT_THAT(kit.Only({"SetSoundLoop"}),
                ElementsAre(Call("SetSoundLoopPointMs", 1500, manager().bgmHandle)));
    // INITIALIZE ends the command after the reset.
    Run(0, ChannelBgm, 0, 2, {}, "INITIALIZE");
    EXPECT_EQ(saved().currentBgmId, -1);
    EXPECT_FALSE(manager().firstUseDone);
    // A malformed name stops the channel.
    Run(0, ChannelBgm, 1, 0);
    Run(0, ChannelBgm, 0, 2, {}, "x\n5");
    EXPECT_EQ(saved().currentBgmId, -1);
}

TEST_F(SoundCommandTest, AFileNameFromAVariableKeepsItsCodesAsWritten) {
    // A string variable holds the compiled form of "BGM\Edge.ogg": "\E" became the edge block.
    constexpr VariableId FirstStringVariable = 3000000;
    SetStringVariable(ctx().variableStore, FirstStringVariable,
                      std::string("BGM\x01\x02\x05"
                                  "dge.ogg"));
    std::filesystem::create_directories(DataPath() / "BGM");
    WriteFile("BGM/Edge.ogg", SoundBytes());
    // The name "\s[0]" is replaced by the first string variable, and the stored entry name reads
    // "BGM\Edge.ogg".
    Run(0, ChannelBgm, 0, 2, {}, "\\s[0]");
    EXPECT_EQ(GetDatabaseText(ctx().SystemDatabase, 1, 2, 0), "BGM\\Edge.ogg");
    EXPECT_EQ(saved().currentBgmId, 2);
}

} // namespace
