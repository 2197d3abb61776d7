// The map's music and background sound: by list entry or by file name, and the volume step that
// follows, which sets both to their list volume at once.

#include "data/database_access.h"
#include "map/map_state.h"
#include "sound/sound_fixture.h"

#include <gmock/gmock.h>

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// The map list's items: file name, BGM, BGS, loop, panorama, BGM file, BGS file, panorama text.
const std::vector<int32_t> kFullMapItems = {2, 1, 1, 1, 1, 2, 2, 2};

class MapSoundTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        SetMapList(kFullMapItems);
        SetList(ChannelBgm, {{"field.ogg"}, {"battle.ogg", 50}});
        SetList(ChannelBgs, {{"rain.ogg"}});
        WriteFile("sea.ogg", SoundBytes());
        WriteFile("wind.ogg", SoundBytes());
        saved().bgmMasterVolume = 80;
        saved().bgsMasterVolume = 60;
        ctx().gameMap.CurrentMapId = 1;
    }
    static void SetMapList(const std::vector<int32_t>& kinds) {
        Database fresh;
        AddType(fresh, kinds, 3);
        ctx().SystemDatabase.types.at(0) = fresh.types[0];
        ctx().SystemDatabase.definitions.at(0) = fresh.definitions[0];
    }
    // The latest kit volume of a handle, -1 when it got none.
    int32_t LastVolume(int32_t handle) const {
        const std::vector<int32_t> volumes = kit.VolumesOf(handle);
        return volumes.empty() ? -1 : volumes.back();
    }
    // Map 1's BGM and BGS settings, and their file texts when the list has them.
    static void SetMapSounds(int32_t bgm, int32_t bgs, const std::string& bgmFile = "",
                             const std::string& bgsFile = "") {
        Database& system = ctx().SystemDatabase;
        SetDatabaseNumber(system, 0, 1, 1, bgm);
        SetDatabaseNumber(system, 0, 1, 2, bgs);
        if (system.types[0].itemCodes.size() > 6) {
            SetDatabaseText(system, 0, 1, 5, bgmFile);
            SetDatabaseText(system, 0, 1, 6, bgsFile);
        }
    }
};

TEST_F(MapSoundTest, ListEntriesStartAtTheirListVolumeWithoutAFade) {
    PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
    Frames(2);
    const int32_t old = manager().bgmHandle;
    SetMapSounds(1, 0);
    ctx().gameMap.PlayMapSound();

    EXPECT_EQ(saved().currentBgmId, 1);
    EXPECT_EQ(saved().currentBgsId, 0);
    EXPECT_EQ(manager().bgmFadeRemaining, 0);
    EXPECT_EQ(manager().bgmFadeLength, 1);
    EXPECT_EQ(manager().bgmVolume, 40); // 80 x 50 / 100
    EXPECT_EQ(saved().savedBgmVolume, 50);
    EXPECT_EQ(manager().bgsVolume, 60); // 60 x (0 read as 100) / 100
    EXPECT_EQ(saved().savedBgsVolume, 100);

    kit.calls.clear();
    Frames(1);
    // One frame brings the new sounds to their volume (x 2.5) and silences the old music.
    EXPECT_THAT(kit.VolumesOf(manager().bgmHandle), ElementsAre(100));
    EXPECT_THAT(kit.VolumesOf(manager().bgsHandle), ElementsAre(150));
    EXPECT_THAT(kit.VolumesOf(old), ElementsAre(0));
    EXPECT_THAT(kit.calls, Contains(Call("StopSound", old)));
}

TEST_F(MapSoundTest, FileNamesPlayFromASpareEntryAtTheFilesVolume) {
    SetMapSounds(-3, -3, "sea.ogg\n40", "wind.ogg");
    ctx().gameMap.PlayMapSound();

    EXPECT_EQ(saved().currentBgmId, 2); // the first spare after two defined entries
    EXPECT_EQ(saved().bgmFileName, "sea.ogg");
    EXPECT_EQ(soundState().bgmListVolume, 40);
    EXPECT_EQ(manager().bgmVolume, 32); // 80 x 40 / 100
    EXPECT_EQ(saved().savedBgmVolume, 40);
    EXPECT_EQ(saved().currentBgsId, 1);
    EXPECT_EQ(saved().bgsFileName, "wind.ogg");
    EXPECT_EQ(manager().bgsVolume, 60);
    EXPECT_EQ(saved().savedBgsVolume, 100);
    Frames(1);
    EXPECT_EQ(LastVolume(manager().bgmHandle), 80);
    EXPECT_EQ(LastVolume(manager().bgsHandle), 150);
    EXPECT_EQ(kit.IsSoundPlaying(manager().bgmHandle), 1);
    EXPECT_EQ(kit.IsSoundPlaying(manager().bgsHandle), 1);
}

// Another map naming the files that already play: both go on, the music at its new volume.
TEST_F(MapSoundTest, TheFilesThatAlreadyPlayGoOn) {
    SetMapSounds(-3, -3, "sea.ogg", "wind.ogg");
    ctx().gameMap.PlayMapSound();
    Frames(3);
    const int32_t music = manager().bgmHandle;
    const int32_t ambient = manager().bgsHandle;
    const int32_t musicId = saved().currentBgmId;
    const int32_t ambientId = saved().currentBgsId;

    SetMapSounds(-3, -3, "sea.ogg\n70", "wind.ogg");
    kit.calls.clear();
    ctx().gameMap.PlayMapSound();
    Frames(3);

    EXPECT_EQ(manager().bgmHandle, music);
    EXPECT_EQ(manager().bgsHandle, ambient);
    EXPECT_EQ(saved().currentBgmId, musicId);
    EXPECT_EQ(saved().currentBgsId, ambientId);
    EXPECT_EQ(saved().bgsFileName, "wind.ogg");
    EXPECT_THAT(kit.calls, Not(Contains(Call("StopSound", music))));
    EXPECT_THAT(kit.calls, Not(Contains(Call("StopSound", ambient))));
    EXPECT_EQ(kit.IsSoundPlaying(ambient), 1);
    EXPECT_EQ(manager().bgmVolume, 56); // 80 x 70 / 100
    EXPECT_EQ(LastVolume(music), 140);
    EXPECT_EQ(LastVolume(ambient), 150);
}

// Settings that start nothing keep the music, yet its volume still follows the master volume.
TEST_F(MapSoundTest, OtherSettingsKeepTheMusicAndSettleItsVolume) {
    struct Case {
        const char* name;
        std::vector<int32_t> mapItems;
        int32_t setting;
    };
    const std::vector<Case> cases = {
        {"-2", kFullMapItems, -2},
        {"-4", kFullMapItems, -4},
        {"-3 without file items", {2, 1, 1, 1, 1}, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMapList(c.mapItems);
        saved().bgmMasterVolume = 80;
        PlayChannelSound(ChannelBgm, 0, 0, 0, 0);
        Frames(2);
        const int32_t music = manager().bgmHandle;
        saved().bgmMasterVolume = 50;
        soundState().lastFileVolume = 30; // a stale file volume is not taken
        SetMapSounds(c.setting, -2);
        ctx().gameMap.PlayMapSound();
        Frames(1);
        EXPECT_EQ(manager().bgmHandle, music);
        EXPECT_EQ(saved().currentBgmId, 0);
        EXPECT_EQ(manager().bgmVolume, 50);
        EXPECT_EQ(LastVolume(music), 125);
        PlayChannelSound(ChannelBgm, -1, 0, 0, 0);
    }
}

} // namespace
