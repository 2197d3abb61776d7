// The sound's system values: the playing BGM's and BGS's volume and speed, the master volumes and
// the file names of the current music and sound, as events read and write them.

#include "sound/sound_fixture.h"
#include "variables/variable_store.h"

#include <gmock/gmock.h>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

constexpr VariableId kValue = 9000000;
constexpr VariableId kText = 9900000;

class SoundSystemValuesTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
        SetList(ChannelBgm, {{"field.ogg"}, {"battle.ogg", 50}, {"song.mid"}});
        SetList(ChannelBgs, {{"rain.ogg"}, {"wind.ogg", 50}});
        SetList(ChannelSe, {{"hit.wav", 50}});
    }
    static VariableStore& live() { return ctx().variableStore; }
    // Plays the entry at once and lets the fade of no frames settle.
    int32_t PlaySettled(int32_t channel, int32_t id) {
        PlayChannelSound(channel, id, 0, 0, 0);
        Frames(2);
        kit.calls.clear();
        return channel == ChannelBgm ? manager().bgmHandle : manager().bgsHandle;
    }
};

// The kit volumes a volume write sends, one a frame: from the old target (list volume 100 x the
// master) to the written volume x the master, over a fade of 3 ticks, then nothing more. Kit
// volume = trunc(volume x 2.5) for data above version 210.
struct VolumeWriteCase {
    int32_t channel;
    VariableId value;
    int32_t master;
    int32_t write;
    std::vector<int32_t> volumes;
};

TEST_F(SoundSystemValuesTest, AVolumeWriteFadesToTheVolumeTimesTheMaster) {
    const VolumeWriteCase cases[] = {
        // 50 % with master 80 heads for 40: 80, 13 + 53, 26 + 26, 40.
        {ChannelBgm, 95, 80, 50, {200, 165, 130, 100}},
        // 50 % with master 70 heads for 35: 70, 11 + 46, 23 + 23, 35.
        {ChannelBgs, 97, 70, 50, {175, 142, 115, 87}},
    };
    for (const VolumeWriteCase& c : cases) {
        SCOPED_TRACE(c.value);
        SavedSoundState& sound = saved();
        (c.channel == ChannelBgm ? sound.bgmMasterVolume : sound.bgsMasterVolume) = c.master;
        const int32_t h = PlaySettled(c.channel, 0);
        SetVariable(live(), kValue + c.value, c.write);
        Frames(5);
        EXPECT_EQ(kit.VolumesOf(h), c.volumes);
        EXPECT_EQ(GetVariable(live(), kValue + c.value), c.write);
        EXPECT_EQ(c.channel == ChannelBgm ? sound.savedBgmVolume : sound.savedBgsVolume, c.write)
            << "kept in the running game's state as well";
    }
}

TEST_F(SoundSystemValuesTest, AVolumeWriteDuringAFadeKeepsItsTiming) {
    PlayChannelSound(ChannelBgm, 0, 5, 0, 0);
    const int32_t h = manager().bgmHandle;
    Frames(2); // R = 6, 5 of T = 6
    kit.calls.clear();
    SetVariable(live(), kValue + 95, 50);
    EXPECT_EQ(manager().bgmFadeRemaining, 4);
    EXPECT_EQ(manager().bgmFadeLength, 6);
    Frames(6);
    // From the old target 100 to 50 over the ticks that were left, R = 4 down to 0:
    // 16 + 66, 25 + 50, 33 + 33, 41 + 16, 50.
    EXPECT_EQ(kit.VolumesOf(h), (std::vector<int32_t>{205, 187, 165, 142, 125}));
}

// A master volume write heard by the playing sound: from its target to the list volume x the
// master over one tick. The state keeps negative numbers as 0.
struct MasterWriteCase {
    int32_t channel;
    VariableId value;
    int32_t write;
    int32_t kept;
    std::vector<int32_t> volumes;
};

TEST_F(SoundSystemValuesTest, AMasterWriteFadesThePlayingSoundInOneTick) {
    const MasterWriteCase cases[] = {
        // List volume 50: target 50, then 50 x 80 / 100 = 40.
        {ChannelBgm, 100, 80, 80, {125, 100}},
        {ChannelBgs, 101, 30, 30, {125, 37}},
        {ChannelBgs, 101, -20, 0, {125, 0}},
    };
    for (const MasterWriteCase& c : cases) {
        SCOPED_TRACE(c.write);
        const int32_t h = PlaySettled(c.channel, 1);
        SetVariable(live(), kValue + c.value, c.write);
        Frames(3);
        EXPECT_EQ(kit.VolumesOf(h), c.volumes);
        EXPECT_EQ(GetVariable(live(), kValue + c.value), c.kept);
        PlayChannelSound(c.channel, -1, 0, 0, 0);
        SetVariable(live(), kValue + c.value, 100);
        Frames(2);
    }
    // A later play uses the kept master: 50 % of 80 %.
    SetVariable(live(), kValue + 100, 80);
    PlayChannelSound(ChannelBgm, 1, 0, 0, 0);
    EXPECT_EQ(manager().bgmVolume, 40);
}

TEST_F(SoundSystemValuesTest, TheSoundEffectMasterScalesNewPlaysAndANegativeOneSilencesThem) {
    SetVariable(live(), kValue + 102, -5);
    EXPECT_EQ(saved().seMasterVolume, 0);
    EXPECT_EQ(GetVariable(live(), kValue + 102), 0);
    PlayChannelSound(ChannelSe, 0, 0, 0, 0);
    Frames(1);
    EXPECT_THAT(kit.Only({"LoadSoundFromMemory", "SetSoundVolume", "StartSound"}), IsEmpty())
        << "no sound effect plays at master volume 0";
    EXPECT_THAT(manager().sePlayHandles, IsEmpty());

    SetVariable(live(), kValue + 102, 70);
    PlayChannelSound(ChannelSe, 0, 0, 0, 0);
    ASSERT_EQ(manager().sePlayHandles.size(), 1u);
    // 50 % of 70 % = 35, x 2.5.
    EXPECT_THAT(kit.Only({"SetSoundVolume"}),
                ElementsAre(Call("SetSoundVolume", 87, manager().sePlayHandles[0])));
}

// The volumes read are the list volumes of what the channels last started: none before the first
// play, and a list entry's 0 counts as 100.
TEST_F(SoundSystemValuesTest, TheVolumesReadZeroUntilAChannelStartsASound) {
    EXPECT_EQ(GetVariable(live(), kValue + 95), 0);
    EXPECT_EQ(GetVariable(live(), kValue + 97), 0);
    PlaySettled(ChannelBgm, 1);
    PlaySettled(ChannelBgs, 0);
    EXPECT_EQ(GetVariable(live(), kValue + 95), 50);
    EXPECT_EQ(GetVariable(live(), kValue + 97), 100);
}

TEST_F(SoundSystemValuesTest, AMasterWrittenIntoAnotherStateIsOnlyKeptThere) {
    const int32_t h = PlaySettled(ChannelBgm, 1);
    ActiveGameState other;
    VariableStore record;
    ConstructVariableStore(record, &other);
    SetVariable(record, kValue + 100, 30);
    SetVariable(record, kValue + 102, -1);
    EXPECT_EQ(other.Sound.bgmMasterVolume, 30);
    EXPECT_EQ(other.Sound.seMasterVolume, 0);
    EXPECT_EQ(GetVariable(record, kValue + 100), 30);
    EXPECT_EQ(saved().bgmMasterVolume, 100);
    Frames(3);
    EXPECT_THAT(kit.VolumesOf(h), IsEmpty());
    EXPECT_EQ(manager().bgmFadeRemaining, -1);
    // The playing sound's values are the running game's, whatever the store.
    EXPECT_EQ(GetVariable(record, kValue + 95), 50);
}

TEST_F(SoundSystemValuesTest, MidiMusicPausesAtMasterVolumeZeroAndRestartsAfterIt) {
    PlayChannelSound(ChannelBgm, 2, 0, 0, 0);
    Frames(2);
    midi.calls.clear();
    SetVariable(live(), kValue + 100, 0);
    Frames(2);
    SetVariable(live(), kValue + 100, 100);
    Frames(3);
    // Master volume m = trunc((volume - 110) x 1.27): from 100 toward 0 it is -12 at the first
    // tick, then the music pauses; back toward 100 it restarts, at -139 softened to -125, then -12.
    EXPECT_THAT(midi.calls, ElementsAre("SetMasterVolume(-12)", "Pause()", "Restart()",
                                        "SetMasterVolume(-125)", "SetMasterVolume(-12)"));
}

TEST_F(SoundSystemValuesTest, ASpeedWriteChangesTheRateAtOnce) {
    const int32_t music = PlaySettled(ChannelBgm, 0);
    const int32_t rain = PlaySettled(ChannelBgs, 0);
    SetVariable(live(), kValue + 96, 150);
    SetVariable(live(), kValue + 98, 50);
    EXPECT_THAT(kit.calls, ElementsAre(Call("SetSoundFrequency", 66150, music),
                                       Call("SetSoundFrequency", 22050, rain)));
    EXPECT_EQ(GetVariable(live(), kValue + 96), 150);
    EXPECT_EQ(GetVariable(live(), kValue + 98), 50);

    // MIDI music changes its tempo instead.
    PlayChannelSound(ChannelBgm, 2, 0, 0, 0);
    kit.calls.clear();
    midi.calls.clear();
    SetVariable(live(), kValue + 96, 50);
    EXPECT_THAT(midi.calls, ElementsAre("SetMasterTempo(0.5)"));
    EXPECT_THAT(kit.calls, Not(Contains(StartsWith("SetSoundFrequency"))));

    // With no music playing the speed is only kept.
    PlayChannelSound(ChannelBgm, -1, 0, 0, 0);
    kit.calls.clear();
    midi.calls.clear();
    SetVariable(live(), kValue + 96, 120);
    EXPECT_THAT(kit.calls, IsEmpty());
    EXPECT_THAT(midi.calls, IsEmpty());
    EXPECT_EQ(GetVariable(live(), kValue + 96), 120);
}

TEST_F(SoundSystemValuesTest, TheCurrentFileNamesAreReadOnlyTexts) {
    WriteFile("sea.ogg", SoundBytes());
    PlayChannelSound(ChannelBgm, 1, 0, 0, 0);
    PlayChannelSound(ChannelBgs, PlaySoundFile(ChannelBgs, 0, 0, 60, 100, 0, "sea.ogg"), 0, 0, 0);
    EXPECT_EQ(GetStringVariable(live(), kText + 33), "battle.ogg");
    EXPECT_EQ(GetStringVariable(live(), kText + 34), "sea.ogg");
    SetStringVariable(live(), kText + 33, "other.ogg");
    EXPECT_EQ(GetStringVariable(live(), kText + 33), "battle.ogg");
    PlayChannelSound(ChannelBgs, -1, 0, 0, 0);
    EXPECT_EQ(GetStringVariable(live(), kText + 34), "");
}

} // namespace
