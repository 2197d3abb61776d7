#include "app/frame/saved_sound_restore.h"

#include "app/context.h"
#include "app/subsystem_services.h"
#include "data/database_access.h"
#include "sound/sound_manager.h"

#include <array>
#include <string>

namespace {

// A sound that the saved game played by file name gets a record of its own after the defined
// entries of its list; the id that plays it again.
int32_t RestoreSoundNamedByFile(SoundServices& services, int32_t channel, int32_t savedId,
                                const std::string& fileName, const std::array<int32_t, 3>& values) {
    SoundState& sound = ctx();
    const int32_t listSize = sound.SoundListSizes[static_cast<size_t>(channel)];
    if (savedId != -3 && savedId < listSize) {
        return savedId;
    }
    if (fileName.empty()) {
        return -1;
    }
    Database& system = ctx().SystemDatabase;
    const int32_t type = channel + 1;
    SetDatabaseText(system, type, listSize, 0, fileName);
    for (int32_t item = 1; item <= 3; ++item) {
        SetDatabaseNumber(system, type, listSize, item, values[static_cast<size_t>(item - 1)]);
    }
    services.LoadSoundFile(channel, listSize, fileName);
    EnterSoundFileHandle(channel, listSize, fileName);
    // Counted as one more play by file name, without wrapping: from the last spare entry the next
    // play by name takes a record after the spares rather than this entry from under the sound
    // that it now plays.
    ++sound.spareSoundCursors[static_cast<size_t>(channel)];
    return listSize;
}

} // namespace

// The ids are taken and -100 left in their place: an id that no request names, so the requests
// below start the sounds instead of finding them playing already.
void RestoreSavedSounds(SoundServices& services, int32_t fadeFrames) {
    SavedSoundState& sound = ctx().activeGameState.Sound;
    const int32_t savedBgm = sound.currentBgmId;
    const int32_t savedBgs = sound.currentBgsId;
    sound.currentBgmId = -100;
    sound.currentBgsId = -100;
    const int32_t bgm = RestoreSoundNamedByFile(
        services, 0, savedBgm, sound.bgmFileName,
        {sound.savedBgmVolume, sound.savedBgmSpeed, sound.savedBgmLoopItem});
    const int32_t bgs = RestoreSoundNamedByFile(
        services, 1, savedBgs, sound.bgsFileName,
        {sound.savedBgsVolume, sound.savedBgsSpeed, sound.savedBgsLoopItem});
    services.PlayChannelSound(0, bgm, fadeFrames, 0, -1);
    services.PlayChannelSound(1, bgs, fadeFrames, 0, -1);
}
