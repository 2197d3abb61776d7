/*
 * Drives the sound manager through the sound fixture and checks the calls it sends to the
 * recording kit and the MIDI fake, along with the handles, fades, volumes and saved state it
 * keeps. SetUp gives every test the same lists. Their numeric items are volume, speed and loop
 * point, in that order. Tests play entries by index with PlayChannelSound or by file name with
 * PlaySoundFile, which stores the file in a spare list entry. Most tests clear kit.calls or filter
 * them with kit.Only so that loads made in set-up stay out of the comparison. They run Frames to
 * let fades step.
 */
#include "data/database_access.h"
#include "sound/sound_fixture.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SoundPlayingTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // battle.ogg has list volume 0, speed 150 and loop point 2500; the other BGM entries leave
        // all three unset.
        SetList(ChannelBgm, {{"field.ogg"}, {"battle.ogg", 0, 150, 2500}, {"town.ogg"}});
        SetList(ChannelBgs, {{"rain.ogg"}, {"wind.ogg"}});
        // Entry 1 has an empty name, for plays that must do nothing; entry 2 sets volume 40 and
        // speed 200.
        SetList(ChannelSe, {{"hit.wav"}, {"", 0, 0, 0}, {"cry.wav", 40, 200, 0}});
    }
    // Reads text item 0 of a system database entry, the file name of a list entry: type 1 for BGM
    // and 3 for SE, as the tests use them.
    static std::string Text(int32_t type, int32_t id) {
        return GetDatabaseText(ctx().SystemDatabase, type, id, 0);
    }
    // Reads a numeric item of the same entry; items 1 to 3 hold the volume, speed and loop point
    // that a file play wrote.
    static int32_t Number(int32_t type, int32_t id, int32_t item) {
        return GetDatabaseNumber(ctx().SystemDatabase, type, id, item);
    }
};

TEST_F(SoundPlayingTest, ANewBgmStartsSilentlyAndLooping) {
    // A fade of 10 leaves bgmFadeRemaining at 11, and the kit volume starts at 0; speed item 0
    // sends frequency -1 instead of a computed rate.
    PlayChannelSound(ChannelBgm, 0, 10, 0, 0);
    const int32_t h = manager().bgmHandle;
    EXPECT_THAT(kit.Only({"SetSoundLoop", "SetSoundFrequency", "SetSoundVolume", "StartSound"}),
                ElementsAre(Call("SetSoundLoopPointMs", 0, h), Call("SetSoundFrequency", -1, h),
                            Call("SetSoundVolume", 0, h), Call("StartSound", h, 3, 1)));
    EXPECT_EQ(saved().currentBgmId, 0);
    EXPECT_EQ(manager().bgmFadeRemaining, 11);
    EXPECT_EQ(manager().bgmVolume, 100);
    EXPECT_EQ(saved().bgmFileName, "field.ogg");
}

TEST_F(SoundPlayingTest, ItemsGiveLoopPointSpeedAndVolume) {
    saved().bgmMasterVolume = 80;
    // Speed 150 gives 66150, which is 150 % of 44100. List volume 0 counts as 100 %, so master 80
    // makes bgmVolume 80, and the loop item goes out in milliseconds.
    PlayChannelSound(ChannelBgm, 1, 0, 0, 0);
    const int32_t h = manager().bgmHandle;
    EXPECT_THAT(
        kit.Only({"SetSoundLoop", "SetSoundFrequency"}),
        ElementsAre(Call("SetSoundLoopPointMs", 2500, h), Call("SetSoundFrequency", 66150, h)));
    EXPECT_EQ(manager().bgmVolume, 80);
    EXPECT_EQ(manager().bgmSpeed, 150);
    EXPECT_EQ(saved().savedBgmLoopItem, 2500);
    saved().bgsMasterVolume = 0;
    PlayChannelSound(ChannelBgs, 0, 0, 0, 0);
    // A BGS master volume of 0 still leaves bgsVolume at 1.
    EXPECT_EQ(manager().bgsVolume, 1);
}

TEST_F(SoundPlayingTest, TagsFromTheFileSetTheLoopAreaOfABgm) {
    // LOOPSTART 1000 and LOOPLENGTH 5000 give the BGM a loop end of 1000 + 5000 = 6000 samples.
    WriteFile("field.ogg", SoundBytes("LOOPSTART=1000 LOOPLENGTH=5000"));
    WriteFile("rain.ogg", SoundBytes("LOOPSTART=1000 LOOPLENGTH=5000"));
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    PlayChannelSound(ChannelBgs, 0, 0, 0, 0);
    EXPECT_THAT(kit.Only({"SetSoundLoop"}),
                ElementsAre(Call("SetSoundLoopPointSamples", 1000, manager().bgmHandle),
                            Call("SetSoundLoopEndSamples", 6000, manager().bgmHandle),
                            // The BGS gets no loop end from the tags.
                            Call("SetSoundLoopPointSamples", 1000, manager().bgsHandle)));
}

TEST_F(SoundPlayingTest, TheSameBgmAgainOnlySeeksWithAStartPosition) {
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    const int32_t h = manager().bgmHandle;
    kit.calls.clear();
    soundState().bgmListVolume = 0;
    // Replaying the playing BGM with no start position sends nothing to the kit but sets the list
    // volume back to 100.
    PlayChannelSound(ChannelBgm, 0, 30, 0, 0);
    EXPECT_THAT(kit.calls, IsEmpty());
    EXPECT_EQ(soundState().bgmListVolume, 100);
    // With a start position the same handle is stopped, seeked to 5000 ms and started again; the
    // fade of 30 is not applied, so bgmFadeRemaining is not 31.
    PlayChannelSound(ChannelBgm, 0, 30, 5000, 0);
    EXPECT_THAT(kit.calls, ElementsAre(Call("StopSound", h), Call("SetSoundPositionMs", 5000, h),
                                       Call("StartSound", h, 3, 0)));
    EXPECT_NE(manager().bgmFadeRemaining, 31);
    // The same BGS again does nothing at all.
    PlayChannelSound(ChannelBgs, 0, 0, 0, 0);
    kit.calls.clear();
    PlayChannelSound(ChannelBgs, 0, 0, 3000, 0);
    EXPECT_THAT(kit.calls, IsEmpty());
}

TEST_F(SoundPlayingTest, StopWithoutFadeDeletesADefinedEntrysSoundAtOnce) {
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    const int32_t h = manager().bgmHandle;
    // Id 65535 with no fade deletes the handle at once, sets currentBgmId to -1 and zeroes the
    // entry's handle slot, so the next play of entry 0 loads the file again.
    PlayChannelSound(ChannelBgm, 65535, 0, 0, 0);
    EXPECT_THAT(kit.Only({"DeleteSound"}), ElementsAre(Call("DeleteSound", h)));
    EXPECT_EQ(saved().currentBgmId, -1);
    EXPECT_EQ(manager().soundHandles[ChannelBgm][0], 0);
    kit.calls.clear();
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    EXPECT_EQ(kit.Only({"LoadSoundFromMemory"}).size(), 1u);
}

TEST_F(SoundPlayingTest, AFailedBgmLoadKeepsThePreviousMusicPlaying) {
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    const int32_t h = manager().bgmHandle;
    std::filesystem::remove(DataPath() / "town.ogg");
    // Entry 2's volume item becomes 40, so the failed play's volume can be told apart from the old
    // 100.
    SetDatabaseNumber(ctx().SystemDatabase, 1, 2, 1, 40);
    // The load of town.ogg fails: currentBgmId and bgmVolume still take entry 2's values, while
    // bgmHandle keeps field.ogg's handle.
    PlayChannelSound(ChannelBgm, 2, 5, 0, 0);
    EXPECT_EQ(saved().currentBgmId, 2);
    EXPECT_EQ(manager().bgmHandle, h);
    EXPECT_EQ(manager().bgmVolume, 40);
    // The old sound is not faded out: it moves to the failed entry's volume.
    Frames(7);
    // 40 % times the scale 2.5 is kit volume 100.
    EXPECT_EQ(kit.VolumesOf(h).back(), 100);
}

TEST_F(SoundPlayingTest, MidiMusicStartsThroughThePlayer) {
    // MIDI entries go only to the MIDI fake: speed 0 gives tempo 1, speed 50 gives 0.5, and each
    // song is added before it plays.
    SetList(ChannelBgm, {{"a.mid", 0, 0, 30}, {"b.mid", 0, 50, -30}});
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    PlayChannelSound(ChannelBgm, 1, 0, 0, 0);
    EXPECT_THAT(midi.calls,
                ElementsAre("AddSong(1,12)", "AddSong(2,12)", "SetMasterVolume(-127)",
                            "SetMasterTempo(1)", "Play(1,0,24)", "SetMasterVolume(-127)",
                            "SetMasterTempo(0.5)", "Play(2,0,-24)"));
    EXPECT_THAT(kit.Only({"LoadSoundFromMemory"}), IsEmpty());
    EXPECT_EQ(manager().midiMusicId, 2);
    // Without the MIDI library only the id is recorded.
    midi.calls.clear();
    soundState().MidiAvailable = 0;
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    EXPECT_THAT(midi.calls, IsEmpty());
    EXPECT_EQ(saved().currentBgmId, 0);
}

TEST_F(SoundPlayingTest, SoundEffectsUseTheCachedSoundOrADuplicate) {
    // The first play uses the cached handle itself and the later ones get a DuplicateSound of it;
    // the last argument is kept as each play's tag in sePlayTags.
    PlayChannelSound(ChannelSe, 0, 0, 0, 0);
    PlayChannelSound(ChannelSe, 0, 0, 0, 7);
    PlayChannelSound(ChannelSe, 0, 0, 0, 8);
    const int32_t cached = manager().soundHandles[ChannelSe][0];
    const std::vector<int32_t> plays = manager().sePlayHandles;
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0], cached);
    EXPECT_NE(plays[1], cached);
    EXPECT_THAT(kit.Only({"DuplicateSound"}),
                ElementsAre(Call("DuplicateSound", cached), Call("DuplicateSound", cached)));
    Frames(1);
    kit.calls.clear();
    // Tag 7 stops and deletes only its duplicate and drops that tag.
    StopSoundEffects(7);
    EXPECT_THAT(kit.calls, ElementsAre(Call("StopSound", plays[1]), Call("DeleteSound", plays[1])));
    EXPECT_EQ(manager().sePlayTags, (std::vector<int32_t>{0, 8}));
    kit.calls.clear();
    // Tag 0 stops the cached handle and removes its tag, leaving 8.
    StopSoundEffects(0);
    EXPECT_THAT(kit.Only({"StopSound"}).front(), Call("StopSound", cached));
    EXPECT_EQ(manager().sePlayTags, (std::vector<int32_t>{8}));
}

TEST_F(SoundPlayingTest, SoundEffectVolumeAndSpeed) {
    PlayChannelSound(ChannelSe, 2, 0, 0, 0);
    const int32_t h = manager().soundHandles[ChannelSe][2];
    // Volume 40 times 2.5 is kit volume 100, and speed 200 gives 88200.
    EXPECT_THAT(kit.Only({"SetSoundVolume", "SetSoundFrequency"}),
                ElementsAre(Call("SetSoundVolume", 100, h), Call("SetSoundFrequency", 88200, h)));
    // Data of version 210 or older: 100 % is kit volume 100.
    ctx().basicSettings.shorts[15] = 210;
    Frames(1);
    kit.calls.clear();
    PlayChannelSound(ChannelSe, 0, 0, 0, 0);
    // h + 1 relies on the kit numbering the duplicate right after the cached handle.
    EXPECT_THAT(kit.Only({"SetSoundVolume"}), ElementsAre(Call("SetSoundVolume", 100, h + 1)));
    ctx().basicSettings.shorts[15] = 211;
    Frames(1);
    PlayChannelSound(ChannelSe, 0, 0, 0, 0);
    // From version 211 the same 100 % entry goes out as 100 × 2.5 = 250.
    EXPECT_EQ(kit.VolumesOf(h + 1).back(), 250);
    saved().seMasterVolume = 0;
    kit.calls.clear();
    // At SE master volume 0 no call reaches the kit, not even a load.
    PlayChannelSound(ChannelSe, 0, 0, 0, 0);
    EXPECT_THAT(kit.calls, IsEmpty());
}

TEST_F(SoundPlayingTest, ResettingTheTablesKeepsTheVolumeScaleOfOldData) {
    ctx().basicSettings.shorts[15] = 210;
    Frames(1);
    // "INITIALIZE" resets the tables; the next effect, before any fade step, still plays at the
    // scale of the old data: 100 % is kit volume 100.
    EXPECT_EQ(PlaySoundFile(ChannelSe, 0, 0, 100, 100, 0, "INITIALIZE"), -10);
    kit.calls.clear();
    PlayChannelSound(ChannelSe, 0, 0, 0, 0);
    const int32_t h = manager().soundHandles[ChannelSe][0];
    EXPECT_EQ(kit.VolumesOf(h), (std::vector<int32_t>{100}));
    // The start-up's table set-up is what sets the scale back to its construction value.
    manager().InitSoundTables();
    EXPECT_EQ(manager().volumeScale, 2.5);
}

TEST_F(SoundPlayingTest, AMissingEffectsDuplicateIsDroppedNotTakenForAStop) {
    std::filesystem::remove(DataPath() / "hit.wav");
    // hit.wav is missing, so the play of entry 0 with tag -1 fails and adds no handle.
    PlayChannelSound(ChannelSe, 2, 3, 0, 0);
    PlayChannelSound(ChannelSe, 0, 0, 0, -1);
    EXPECT_EQ(manager().sePlayHandles.size(), 1u);
    // Only entry 2's start reaches the kit; the failed play neither starts nor stops it.
    Frames(4);
    EXPECT_THAT(kit.Only({"StartSound"}),
                ElementsAre(Call("StartSound", manager().soundHandles[ChannelSe][2], 1, 1)));
}

TEST_F(SoundPlayingTest, PlaySoundEffectSkipsEmptyEntries) {
    // Entry 1 has an empty name and -1 lies outside the list, so neither adds a handle.
    PlaySoundEffect(1);
    PlaySoundEffect(-1);
    EXPECT_TRUE(manager().sePlayHandles.empty());
    // PlaySoundEffect plays with tag -1.
    PlaySoundEffect(0);
    EXPECT_EQ(manager().sePlayTags, (std::vector<int32_t>{-1}));
}

TEST_F(SoundPlayingTest, PlaySoundFileParsesItsText) {
    EXPECT_EQ(PlaySoundFile(ChannelBgm, 0, 0, 100, 100, 0, ""), -1);
    EXPECT_EQ(PlaySoundFile(ChannelBgm, 0, 0, 100, 100, 0, "a\nb"), -1);
    WriteFile("boss.ogg", SoundBytes());
    // The lines after the name are volume, speed and loop point. The play takes spare entry 3, the
    // first after the three defined entries, writes them to that entry's items and loads the file.
    EXPECT_EQ(PlaySoundFile(ChannelBgm, 0, 0, 100, 100, 0, "boss.ogg\r\n80\r\n120\r\n3000"), 3);
    EXPECT_EQ(Text(1, 3), "boss.ogg");
    EXPECT_EQ(Number(1, 3, 1), 80);
    EXPECT_EQ(Number(1, 3, 2), 120);
    EXPECT_EQ(Number(1, 3, 3), 3000);
    EXPECT_EQ(soundState().lastFileVolume, 80);
    EXPECT_NE(manager().soundHandles[ChannelBgm][3], 0);
    // Playing the spare entry by number reuses the loaded handle and its loop point of 3000 ms.
    PlayChannelSound(ChannelBgm, 3, 0, 0, 0);
    EXPECT_EQ(manager().bgmHandle, manager().soundHandles[ChannelBgm][3]);
    EXPECT_THAT(kit.Only({"SetSoundLoop"}),
                ElementsAre(Call("SetSoundLoopPointMs", 3000, manager().bgmHandle)));
}

TEST_F(SoundPlayingTest, SpareEntriesAreUsedInTurn) {
    std::vector<int32_t> ids;
    // SE has three defined entries, so the spares are 3 to 12: ten plays take 3 through 12 and the
    // eleventh turns back to 3.
    for (int i = 0; i < 11; ++i) {
        WriteFile("se" + std::to_string(i) + ".wav", SoundBytes());
        ids.push_back(
            PlaySoundFile(ChannelSe, 0, 0, 100, 100, 0, "se" + std::to_string(i) + ".wav"));
    }
    EXPECT_EQ(ids.front(), 3);
    EXPECT_EQ(ids[9], 12);
    EXPECT_EQ(ids.back(), 3);
    // Only the latest spare entry still names its file.
    EXPECT_EQ(Text(3, 3), "se10.wav");
    EXPECT_EQ(Text(3, 12), "");
}

TEST_F(SoundPlayingTest, TheMusicThatPlaysAskedForByNameChangesInPlace) {
    WriteFile("boss.ogg", SoundBytes());
    // PlaySoundFile returns the spare entry's number, and PlayChannelSound then plays that entry.
    PlayChannelSound(ChannelBgm, PlaySoundFile(ChannelBgm, 0, 0, 100, 100, 0, "boss.ogg"), 0, 0, 0);
    Frames(3);
    const int32_t h = manager().bgmHandle;
    kit.calls.clear();
    // The same file, while it plays as BGM, returns -10 and changes in place: speed 200 goes out
    // at once as 88200, and volume 50 comes by fade.
    EXPECT_EQ(PlaySoundFile(ChannelBgm, 4, 0, 50, 200, 0, "boss.ogg"), -10);
    EXPECT_THAT(kit.calls, ElementsAre(Call("SetSoundFrequency", 88200, h)));
    Frames(6);
    // Fade 4 steps from 250 (100 %) to 125 (50 % × 2.5) in five frames of 25 each.
    EXPECT_EQ(kit.VolumesOf(h), (std::vector<int32_t>{250, 225, 200, 175, 150, 125}));
    // INITIALIZE stops both and resets the tables.
    EXPECT_EQ(PlaySoundFile(ChannelBgm, 0, 0, 100, 100, 0, "INITIALIZE"), -10);
    EXPECT_EQ(saved().currentBgmId, -1);
    EXPECT_FALSE(manager().firstUseDone);
}

TEST_F(SoundPlayingTest, ReleaseSoundSparesTheMusicThatPlays) {
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    ASSERT_TRUE(LoadSound(ChannelBgm, 2));
    // Entry 0 is the playing BGM and -1 names no entry, so neither is released.
    EXPECT_FALSE(ReleaseSound(ChannelBgm, 0));
    EXPECT_FALSE(ReleaseSound(ChannelBgm, -1));
    const int32_t idle = manager().soundHandles[ChannelBgm][2];
    EXPECT_TRUE(ReleaseSound(ChannelBgm, 2));
    EXPECT_THAT(kit.Only({"DeleteSound"}), ElementsAre(Call("DeleteSound", idle)));
    // The entry was already released, so a second release fails.
    EXPECT_FALSE(ReleaseSound(ChannelBgm, 2));
}

} // namespace
