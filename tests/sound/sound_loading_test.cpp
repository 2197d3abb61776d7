/*
 * Checks how sounds get from Data/ files into the kit and how failures are reported: LoadSound by
 * list entry, LoadSoundFile by name with a per-channel name cache, MIDI registration at first use,
 * FreeIdleSounds and ResetSoundTables, and ReadLoopTags. Reports are matched by log text with
 * LogHolds or counted with Reports, and kit use is read from the fake's call log.
 */
#include "data/database_access.h"
#include "sound/loop_tags.h"
#include "sound/sound_fixture.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SoundLoadingTest : public SoundTest {};

TEST_F(SoundLoadingTest, TheSoundSwitchGatesTheChannels) {
    SetList(ChannelBgm, {{"music.ogg"}});
    SetList(ChannelSe, {{"hit.wav"}});
    // Setting 1 silences BGM yet a play still records its id; setting 2 makes an SE play queue
    // nothing, and the loads return true without any kit call at all.
    ctx().gameIni.SEandBGM = 1;
    EXPECT_TRUE(LoadSound(ChannelBgm, 0));
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    EXPECT_EQ(saved().currentBgmId, 0); // a save remembers the request
    PlayChannelSound(ChannelBgm, 65535, 0, 0, 0);
    EXPECT_EQ(saved().currentBgmId, -1);
    ctx().gameIni.SEandBGM = 2;
    EXPECT_TRUE(LoadSound(ChannelSe, 0));
    PlayChannelSound(ChannelSe, 0, 0, 0, 0);
    EXPECT_THAT(kit.calls, IsEmpty());
    EXPECT_TRUE(manager().sePlayHandles.empty());
}

TEST_F(SoundLoadingTest, LoadSoundCachesADefinedEntryOnce) {
    SetList(ChannelBgs, {{"rain.ogg"}});
    // The 30-byte body "LOOPSTART=1000 LOOPLENGTH=5000" gives a loop from 1000 to 1000 + 5000 =
    // 6000.
    WriteFile("rain.ogg", SoundBytes("LOOPSTART=1000 LOOPLENGTH=5000"));
    EXPECT_TRUE(LoadSound(ChannelBgs, 0));
    EXPECT_TRUE(LoadSound(ChannelBgs, 0));
    // The second LoadSound sets the loop and storage options again but does not load the file a
    // second time.
    EXPECT_THAT(kit.Only({"LoadSoundFromMemory", "SetIgnoreSoundLoopInfo", "SetSoundStorageType"}),
                ElementsAre("SetIgnoreSoundLoopInfo(0)", "SetSoundStorageType(2)",
                            "LoadSoundFromMemory(30)", "SetIgnoreSoundLoopInfo(0)",
                            "SetSoundStorageType(2)"));
    const int32_t handle = manager().soundHandles[ChannelBgs][0];
    EXPECT_EQ(manager().baseFrequencies[handle], 44100);
    EXPECT_EQ(manager().loopStarts[handle], 1000);
    EXPECT_EQ(manager().loopEnds[handle], 6000);
    // Spare entries are loaded by file name only; a looked-up id reads as handle 0.
    EXPECT_TRUE(LoadSound(ChannelBgs, 1));
    EXPECT_EQ(manager().soundHandles[ChannelBgs][1], 0);
}

TEST_F(SoundLoadingTest, MissingFilesAndMidiOnTheWrongChannelAreReported) {
    // Entries: a file never written, an empty name, and a name containing ".mid" whose file
    // exists; the SE entry's upper-case ".MID" is reported too.
    SetList(ChannelBgs, {{"gone.ogg"}, {""}, {"wind.mid.ogg"}}, false);
    SetList(ChannelSe, {{"beep.MID"}});
    WriteFile("wind.mid.ogg", SoundBytes());
    EXPECT_FALSE(LoadSound(ChannelBgs, 0));
    EXPECT_TRUE(
        LogHolds("System DB Type2-0:" + ctx().shell.ExecutableFolder + "Data/gone.ogg not found"));
    EXPECT_FALSE(LoadSound(ChannelBgs, 1));
    EXPECT_TRUE(LogHolds("System DB Type2-1: The file name to read is empty."));
    EXPECT_FALSE(LoadSound(ChannelBgs, 2));
    EXPECT_TRUE(LogHolds("Sound file read error  A MIDI file is set for BGS"));
    EXPECT_FALSE(LoadSound(ChannelSe, 0));
    EXPECT_TRUE(LogHolds("Sound file read error A MIDI file is set for SE"));
    EXPECT_THAT(kit.Only({"LoadSoundFromMemory"}), IsEmpty());
    // The same name by file loads as an ordinary sound.
    LoadSoundFile(ChannelBgs, 3, "wind.mid.ogg");
    EXPECT_THAT(kit.Only({"LoadSoundFromMemory"}), ElementsAre("LoadSoundFromMemory(12)"));
}

TEST_F(SoundLoadingTest, MidiMusicIsRegisteredAtFirstUseAndNeverLoadedAsASound) {
    SetList(ChannelBgm, {{"field.ogg"}, {"town.mid"}, {"lost.MID"}}, false);
    WriteFile("town.mid", SoundBytes("MThd-song"));
    // Only the MIDI file that exists is added, as song 2 with the 9 bytes of "MThd-song"; flags
    // read 0 for a sampled entry, 1 for registered MIDI and -1 for missing MIDI.
    PrepareSoundsOnFirstUse();
    EXPECT_THAT(midi.calls, ElementsAre("AddSong(2,9)"));
    EXPECT_THAT(manager().bgmMidiFlags[0], 0);
    EXPECT_THAT(manager().bgmMidiFlags[1], 1);
    EXPECT_THAT(manager().bgmMidiFlags[2], -1);
    EXPECT_TRUE(LogHolds("[Init]MIDI file Type1-2:lost.MID not found"));
    const size_t reports = Reports();
    // A MIDI entry fails LoadSound without a new report or any kit load.
    EXPECT_FALSE(LoadSound(ChannelBgm, 1));
    EXPECT_EQ(Reports(), reports);
    EXPECT_THAT(kit.Only({"LoadSoundFromMemory"}), IsEmpty());
}

TEST_F(SoundLoadingTest, LoadSoundFileWarnsOfImagesAndServesItsCache) {
    SetList(ChannelBgm, {});
    WriteFile("title.png.ogg", SoundBytes());
    // The ".png" in the name only warns; the file is still loaded and cached under its Data/ path
    // for channel 0.
    LoadSoundFile(ChannelBgm, 0, "title.png.ogg");
    EXPECT_TRUE(LogHolds("Sound: File [Data/title.png.ogg] may be an image file"));
    EXPECT_THAT(kit.Only({"LoadSoundFromMemory"}), ElementsAre("LoadSoundFromMemory(12)"));
    EXPECT_EQ(soundState().fileNameCaches[0].count("Data/title.png.ogg"), 1u);
    const size_t reports = Reports();
    LoadSoundFile(ChannelBgm, 0, "title.png.ogg");
    EXPECT_EQ(Reports(), reports);
    EXPECT_EQ(kit.Only({"LoadSoundFromMemory"}).size(), 1u);
    LoadSoundFile(ChannelBgm, 1, "none.ogg");
    EXPECT_TRUE(LogHolds("Sound: File [Data/none.ogg] not found"));
}

TEST_F(SoundLoadingTest, FreeIdleSoundsKeepsWhatPlaysOrWaitsUnlessAll) {
    SetList(ChannelBgm, {{"music.ogg"}});
    SetList(ChannelSe, {{"a.wav"}, {"b.wav"}});
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    PlayChannelSound(ChannelSe, 0, 5, 0, 0); // queued, not started yet
    ASSERT_TRUE(LoadSound(ChannelSe, 1));
    const int32_t music = manager().bgmHandle;
    const int32_t waiting = manager().soundHandles[ChannelSe][0];
    const int32_t idle = manager().soundHandles[ChannelSe][1];
    // Mode 0 deletes only the cached sound that is neither playing nor queued; mode 1 then deletes
    // the playing and waiting ones and ends with DeleteAllSounds, leaving soundHandles zeroed.
    FreeIdleSounds(0);
    EXPECT_THAT(kit.Only({"DeleteSound", "DeleteAllSounds"}),
                ElementsAre(Call("DeleteSound", idle)));
    EXPECT_NE(manager().soundHandles[ChannelSe][0], 0);
    FreeIdleSounds(1);
    EXPECT_THAT(kit.Only({"DeleteSound", "DeleteAllSounds"}),
                ElementsAre(Call("DeleteSound", idle), Call("DeleteSound", music),
                            Call("DeleteSound", waiting), "DeleteAllSounds()"));
    EXPECT_EQ(manager().soundHandles[ChannelBgm][0], 0);
}

TEST_F(SoundLoadingTest, ResetSoundTablesSilencesSampledMusicButNotMidi) {
    SetList(ChannelBgm, {{"music.ogg"}, {"song.mid"}});
    WriteFile("song.mid", SoundBytes("MThd"));
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    ASSERT_NE(manager().bgmHandle, 0);
    // Filling the flags with 7 shows the reset resizes them to the data count (2 + 10) plus 20 and
    // zeroes them.
    manager().bgmMidiFlags.assign(3, 7);
    ResetSoundTables();
    EXPECT_EQ(manager().bgmHandle, 0);
    EXPECT_THAT(kit.Only({"DeleteAllSounds"}), ElementsAre("DeleteAllSounds()"));
    EXPECT_EQ(manager().bgmMidiFlags, std::vector<int32_t>(12 + 20, 0));
    PlayChannelSound(ChannelBgm, 1, 0, 0, 0);
    midi.calls.clear();
    // With MIDI music current the reset makes no MIDI call, clears bgmIsMidi and leaves
    // fadingBgmIsMidi set.
    manager().fadingBgmIsMidi = true;
    ResetSoundTables();
    EXPECT_THAT(midi.calls, IsEmpty());
    EXPECT_FALSE(manager().bgmIsMidi);
    EXPECT_TRUE(manager().fadingBgmIsMidi);
    // The next play prepares the MIDI music again (and stops the fading MIDI music).
    PlayChannelSound(ChannelBgm, -1, 0, 0, 0);
    EXPECT_THAT(midi.calls, ElementsAre("AddSong(2,4)", "Stop()"));
}

TEST(LoopTags, ScanReadsTheTagsAsThePartsSay) {
    struct Case {
        std::string bytes;
        int32_t start;
        int32_t length;
    };
    // Rules shown by the cases: the digits must follow "=" directly, a sign or space reads 0, the
    // later tag wins, a tag at offset 995 is found but not one at 1000, and an overlong number
    // keeps only its low 32 bits.
    const std::vector<Case> cases = {
        {"xxLOOPSTART=44100 LOOPLENGTH=88200", 44100, 88200},
        {"LOOPLENGTH=88200", 0, 88200},
        {"LOOPSTART= 100", 0, 0},
        {"LOOPSTART=1 LOOPSTART=2", 2, 0},
        {"LOOPSTART=-5", 0, 0},
        {std::string(1000, ' ') + "LOOPSTART=7", 0, 0},
        {std::string(995, ' ') + "LOOPSTART=123456", 123456, 0},
        {"LOOPSTART=99999999999", static_cast<int32_t>(99999999999 % 4294967296), 0},
        {"LOOPSTART", 0, 0},
    };
    for (const Case& c : cases) {
        const LoopTags tags = ReadLoopTags(
            std::span(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()));
        // The message shows at most 40 characters so the padded cases stay readable.
        EXPECT_EQ(tags.start, c.start) << c.bytes.substr(0, 40);
        EXPECT_EQ(tags.length, c.length) << c.bytes.substr(0, 40);
    }
}

} // namespace
