// The sound of the running game in a save: the values written while music plays, and the music
// started again from them after a load.

#include "app/frame/saved_sound_restore.h"
#include "app/subsystem_services.h"
#include "save/active_game_state_save.h"
#include "save/save_bytes.h"
#include "sound/sound_fixture.h"
#include "variables/variable_store.h"

#include <gmock/gmock.h>

namespace {

using testing::Contains;
using testing::Not;

// Where the master volumes sit in an element whose party texts, message prefix and suffix are
// empty: after the head (183), the party list (4), the member add-ons (24), five values (20), the
// key configuration (24), the follow interval (2), the two texts (3 each) and the frame counter.
constexpr size_t kFrameCounterOffset = 263;

class SavedMusicTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        SetList(ChannelBgm, {{"field.ogg"}, {"battle.ogg", 50, 120, 700}});
        SetList(ChannelBgs, {{"rain.ogg"}});
        WriteFile("sea.ogg", SoundBytes());
        SavedSoundState& sound = ctx().activeGameState.Sound;
        sound.bgmMasterVolume = 80;
        sound.bgsMasterVolume = 90;
        sound.seMasterVolume = 70;
    }

    // The battle music by its entry, the sea by file name at 60 %.
    void PlayBattleAndSea() {
        PlayChannelSound(ChannelBgm, 1, 0, 0, 0);
        PlayChannelSound(ChannelBgs, PlaySoundFile(ChannelBgs, 0, 0, 60, 100, 0, "sea.ogg"), 0, 0,
                         0);
        Frames(2);
    }

    static std::vector<uint8_t> SavedElement() {
        return WrittenBytes(
            [](SaveStream& s) { WriteActiveGameStateToSave(s, ctx().activeGameState); });
    }

    // What loading a save does to the sound before the scene refresh: both channels stopped at
    // once, the sound-effect plays dropped, the databases read again (the spare entries lose the
    // files played by name), and the state read from the element.
    void LoadElement(const std::vector<uint8_t>& bytes) {
        PlayChannelSound(ChannelBgm, -1, 0, 0, -1);
        PlayChannelSound(ChannelBgs, -1, 0, 0, -1);
        ctx().activeGameState = ActiveGameState();
        SetList(ChannelBgm, {{"field.ogg"}, {"battle.ogg", 50, 120, 700}}, false);
        SetList(ChannelBgs, {{"rain.ogg"}}, false);
        EmptySpareEntries(ChannelBgm);
        EmptySpareEntries(ChannelBgs);
        SaveStream stream = ReadingStream(bytes);
        ASSERT_TRUE(
            ReadActiveGameStateFromSave(stream, ctx().activeGameState, SaveReadTarget::LiveGame));
        Frames(3);
        kit.calls.clear();
    }

    static void EmptySpareEntries(int32_t channel) {
        Database& system = ctx().SystemDatabase;
        const int32_t type = channel + 1;
        for (int32_t id = ctx().SoundListSizes[static_cast<size_t>(channel)];
             id < GetDataCount(system, type); ++id) {
            SetDatabaseText(system, type, id, 0, "");
            for (int32_t item = 1; item <= 3; ++item) {
                SetDatabaseNumber(system, type, id, item, 0);
            }
        }
    }

    static int32_t I32At(const std::vector<uint8_t>& bytes, size_t at) {
        return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    static_cast<uint32_t>(bytes[at + 3]) << 24);
    }
};

TEST_F(SavedMusicTest, TheSoundManagerWorksOnTheGameStatesValues) {
    PlayBattleAndSea();
    // The master volume set in the game state scales the music's target volume: 50 % of 80 %.
    EXPECT_EQ(manager().bgmVolume, 40);
    const SavedSoundState& sound = ctx().activeGameState.Sound;
    EXPECT_EQ(sound.currentBgmId, 1);
    EXPECT_EQ(sound.bgmFileName, "battle.ogg");
    EXPECT_EQ(sound.currentBgsId, 1) << "the first spare entry of the one-entry BGS list";
    EXPECT_EQ(sound.bgsFileName, "sea.ogg");
}

TEST_F(SavedMusicTest, ASaveMadeWhileMusicPlaysHoldsItsSoundFields) {
    PlayBattleAndSea();
    const std::vector<uint8_t> bytes = SavedElement();
    EXPECT_EQ(I32At(bytes, 10), 1) << "the music's entry";
    EXPECT_EQ(I32At(bytes, 14), -3) << "a sound in a spare entry is saved as -3";
    const std::vector<uint8_t> expected = SaveBytes()
                                              .I32(0) // frame counter
                                              .I32(80)
                                              .I32(90)
                                              .I32(70)
                                              .Text("battle.ogg", 2)
                                              .I32(50)
                                              .I32(120)
                                              .I32(700)
                                              .Text("sea.ogg", 2)
                                              .I32(60)
                                              .I32(100)
                                              .I32(0)
                                              .bytes;
    ASSERT_GE(bytes.size(), kFrameCounterOffset + expected.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kFrameCounterOffset,
                                   bytes.begin() + kFrameCounterOffset +
                                       static_cast<ptrdiff_t>(expected.size())),
              expected);
}

TEST_F(SavedMusicTest, ASaveWithoutMusicHoldsNone) {
    const std::vector<uint8_t> bytes = SavedElement();
    EXPECT_EQ(I32At(bytes, 10), -1);
    EXPECT_EQ(I32At(bytes, 14), -1);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kFrameCounterOffset + 16,
                                   bytes.begin() + kFrameCounterOffset + 16 + 3),
              SaveBytes().Text("", 2).bytes);
}

TEST_F(SavedMusicTest, LoadingTheSaveStartsItsMusicAndSoundAgain) {
    PlayBattleAndSea();
    const std::vector<uint8_t> bytes = SavedElement();
    LoadElement(bytes);
    EXPECT_THAT(kit.calls, Not(Contains(testing::StartsWith("StartSound"))));
    ASSERT_EQ(ctx().activeGameState.Sound.currentBgmId, 1) << "read from the save";

    SoundServices services;
    RestoreSavedSounds(services, 20);
    const int32_t music = manager().bgmHandle;
    const int32_t sea = manager().bgsHandle;
    ASSERT_NE(music, 0) << "the music is loaded again";
    ASSERT_NE(sea, 0) << "the sound played by file name is loaded again";
    EXPECT_THAT(kit.calls, Contains(Call("StartSound", music, 3, 1)));
    EXPECT_THAT(kit.calls, Contains(Call("StartSound", sea, 3, 1)));
    // Speed 120 % of the sound's own frequency; the spare entry gets the saved values back.
    EXPECT_THAT(kit.calls, Contains(Call("SetSoundFrequency", kit.frequency * 120 / 100, music)));
    EXPECT_EQ(GetDatabaseText(ctx().SystemDatabase, 2, 1, 0), "sea.ogg");
    EXPECT_EQ(GetDatabaseNumber(ctx().SystemDatabase, 2, 1, 1), 60);

    // Both fade in over 20 frames (22 steps) to the saved volumes after the master volumes: 50 % of
    // 80 % and 60 % of 90 %, times the volume scale 2.5 of newer data.
    Frames(22);
    ASSERT_FALSE(kit.VolumesOf(music).empty());
    EXPECT_EQ(kit.VolumesOf(music).back(), 100);
    EXPECT_EQ(kit.VolumesOf(sea).back(), 135);
    const SavedSoundState& sound = ctx().activeGameState.Sound;
    EXPECT_EQ(sound.currentBgmId, 1);
    EXPECT_EQ(sound.savedBgmVolume, 50);
    EXPECT_EQ(sound.currentBgsId, 1);
    EXPECT_EQ(sound.bgsFileName, "sea.ogg");
}

// Nine files played by name leave the last spare entry next. The loaded game's music takes the
// first spare entry and counts as one more play by name, so the file named after the load gets a
// record of its own and plays, instead of taking over the entry of the music that plays now.
TEST_F(SavedMusicTest, AFileNamedAfterALoadPlaysWhenTheLastSpareEntryWasNext) {
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "song" + std::to_string(i) + ".ogg";
        WriteFile(name, SoundBytes());
        PlayChannelSound(ChannelBgm, PlaySoundFile(ChannelBgm, 0, 0, 100, 100, 0, name), 0, 0, 0);
        Frames(2);
    }
    ASSERT_EQ(ctx().spareSoundCursors[0], 9);
    LoadElement(SavedElement());
    SoundServices services;
    RestoreSavedSounds(services, 20);
    const int32_t loaded = manager().bgmHandle;
    ASSERT_NE(loaded, 0);
    const SavedSoundState& sound = ctx().activeGameState.Sound;
    ASSERT_EQ(sound.currentBgmId, 2) << "the first spare entry";
    ASSERT_EQ(sound.bgmFileName, "song9.ogg");

    WriteFile("dawn.ogg", SoundBytes());
    kit.calls.clear();
    const int32_t id = PlaySoundFile(ChannelBgm, 0, 0, 100, 100, 0, "dawn.ogg");
    PlayChannelSound(ChannelBgm, id, 0, 0, 0);
    EXPECT_EQ(id, 12) << "the record after the ten spares";
    EXPECT_EQ(GetDataCount(ctx().SystemDatabase, 1), 13);
    EXPECT_EQ(sound.currentBgmId, 12);
    EXPECT_EQ(sound.bgmFileName, "dawn.ogg");
    const int32_t dawn = manager().bgmHandle;
    EXPECT_NE(dawn, loaded);
    EXPECT_THAT(kit.calls, Contains(Call("StartSound", dawn, 3, 1)));
    Frames(2);
    EXPECT_EQ(kit.VolumesOf(loaded).back(), 0) << "the loaded music fades out";
    EXPECT_EQ(ctx().spareSoundCursors[0], 1) << "the next play by name takes the second spare";
}

// Every load that restores music played by file name counts as one more play by name, so after a
// long run of loads the next file named takes a record far past the spare entries. A MIDI file
// named then still goes to the MIDI player, not to the sampled-sound loader.
TEST_F(SavedMusicTest, AMidiFileNamedAfterManyLoadsPlaysThroughTheMidiPlayer) {
    WriteFile("song.ogg", SoundBytes());
    PlayChannelSound(ChannelBgm, PlaySoundFile(ChannelBgm, 0, 0, 100, 100, 0, "song.ogg"), 0, 0, 0);
    Frames(2);
    SoundServices services;
    for (int load = 0; load < 50; ++load) {
        LoadElement(SavedElement());
        RestoreSavedSounds(services, 20);
    }
    const SavedSoundState& sound = ctx().activeGameState.Sound;
    ASSERT_EQ(sound.bgmFileName, "song.ogg");
    ASSERT_EQ(ctx().spareSoundCursors[0], 51);

    WriteFile("theme.mid", SoundBytes("MThd-theme"));
    kit.calls.clear();
    midi.calls.clear();
    const int32_t id = PlaySoundFile(ChannelBgm, 0, 0, 100, 100, 0, "theme.mid");
    PlayChannelSound(ChannelBgm, id, 0, 0, 0);
    EXPECT_EQ(id, 53) << "the two defined entries + the cursor";
    EXPECT_EQ(GetDataCount(ctx().SystemDatabase, 1), 54);
    EXPECT_THAT(midi.calls, Contains(Call("AddSong", 54, 10)));
    EXPECT_THAT(midi.calls, Contains(Call("Play", 54, 0, 0)));
    EXPECT_THAT(kit.calls, Not(Contains(testing::StartsWith("LoadSoundFromMemory"))));
    EXPECT_TRUE(manager().bgmIsMidi);
    EXPECT_EQ(sound.currentBgmId, 53);
    EXPECT_EQ(sound.bgmFileName, "theme.mid");
}

TEST_F(SavedMusicTest, TheLoadedMasterVolumesAreTheOnesInForce) {
    PlayBattleAndSea();
    const std::vector<uint8_t> bytes = SavedElement();
    LoadElement(bytes);
    ConstructVariableStore(ctx().variableStore, &ctx().activeGameState);
    EXPECT_EQ(GetVariable(ctx().variableStore, 9000100), 80);
    EXPECT_EQ(GetVariable(ctx().variableStore, 9000101), 90);
    EXPECT_EQ(GetVariable(ctx().variableStore, 9000102), 70);
    // A sound effect at 50 % plays at 50 % of the loaded 70 %, x 2.5.
    SetList(ChannelSe, {{"hit.wav", 50}});
    PlayChannelSound(ChannelSe, 0, 0, 0, 0);
    ASSERT_EQ(manager().sePlayHandles.size(), 1u);
    EXPECT_THAT(kit.calls, Contains(Call("SetSoundVolume", 87, manager().sePlayHandles[0])));
}

TEST_F(SavedMusicTest, LoadingASaveWithoutMusicLeavesBothChannelsSilent) {
    const std::vector<uint8_t> bytes = SavedElement();
    PlayBattleAndSea();
    LoadElement(bytes);
    SoundServices services;
    RestoreSavedSounds(services, 20);
    Frames(22);
    EXPECT_THAT(kit.calls, Not(Contains(testing::StartsWith("StartSound"))));
    EXPECT_EQ(ctx().activeGameState.Sound.currentBgmId, -1);
    EXPECT_EQ(ctx().activeGameState.Sound.currentBgsId, -1);
}

} // namespace
