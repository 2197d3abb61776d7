/*
 * Sizes, grows, resets and renews the tables of the sound manager kept in the shared sound state,
 * and counts its loaded sounds. The MIDI flag table is sized from the BGM type's record count in
 * the System database plus 20. InitSoundTables and ResetSoundTables size it anew with zeros, while
 * GrowMidiFlagsWithBgmList only lengthens it. ResetSoundTables keeps the manager object and clears
 * handles, fades, plays and the file-name caches field by field. RenewSoundManager instead deletes
 * every kit sound and puts a fresh manager in place.
 */
#include "sound/sound_manager.h"

#include "data/database_access.h"
#include "data/game_data.h"
#include "sound/sound_lists.h"
#include "sound/sound_state.h"

#include <algorithm>

namespace {

// The BGM list's records with their spares, + 20; 19 when the type is missing.
size_t MidiFlagCount() {
    // std::max keeps a sum below 0 at 0, so the cast to size_t cannot turn it into a huge count.
    return static_cast<size_t>(std::max(GetDataCount(gameData().SystemDatabase, 1) + 20, 0));
}

void SizeMidiFlags(SoundManager& manager) {
    // assign overwrites every flag, so MIDI marks from earlier loads are dropped along with the
    // old size.
    manager.bgmMidiFlags.assign(MidiFlagCount(), 0);
}

} // namespace

int32_t SoundManager::InitSoundTables() {
    SizeMidiFlags(*this);
    volumeScale = 2.5;
    return 1;
}

void GrowMidiFlagsWithBgmList(SoundManager& manager) {
    // The database count is read again for resize, which keeps the existing flags and zero-fills
    // only the new tail.
    if (manager.bgmMidiFlags.size() < MidiFlagCount()) {
        manager.bgmMidiFlags.resize(MidiFlagCount(), 0);
    }
}

int32_t ResetSoundTables() {
    SoundState& state = soundState();
    SoundManager& manager = state.soundManager;
    // The volume scale stays: old data keeps playing at its own scale until the next fade step.
    SizeMidiFlags(manager);
    // Runs while bgmHandle and bgsHandle still hold their values; they are zeroed only afterwards.
    FreeIdleSounds(1);
    manager.fadingBgmHandle = 0;
    manager.bgmHandle = 0;
    manager.fadingBgsHandle = 0;
    manager.bgsHandle = 0;
    manager.bgmFadeRemaining = -1;
    manager.bgsFadeRemaining = -1;
    manager.bgmFadeLength = -1;
    manager.bgsFadeLength = -1;
    manager.bgmVolume = 100;
    manager.bgsVolume = 100;
    manager.bgmSpeed = 100;
    manager.bgsSpeed = 100;
    manager.bgmIsMidi = false;
    manager.firstUseDone = false;
    for (auto& cache : state.fileNameCaches) {
        cache.clear();
    }
    // The three play vectors are cleared together, which keeps them index-aligned.
    manager.sePlayHandles.clear();
    manager.sePlayDelays.clear();
    manager.sePlayTags.clear();
    manager.keptSeHandles.clear();
    return 1;
}

void RenewSoundManager() {
    SoundState& state = soundState();
    // Kit sounds are deleted first, because the fresh manager holds none of their handles.
    state.kit->DeleteAllSounds();
    state.soundManager = SoundManager();
    for (auto& cache : state.fileNameCaches) {
        cache.clear();
    }
}

int32_t LoadedSoundCount() {
    int32_t count = 0;
    const SoundManager& manager = soundState().soundManager;
    for (int32_t channel = ChannelBgm; channel <= ChannelSe; ++channel) {
        const int32_t listCount = SoundListCount(channel);
        for (const auto& [id, handle] : manager.soundHandles[static_cast<size_t>(channel)]) {
            // Counts only nonzero handles under ids inside the current list. Example: BGM list of
            // 30 with handles at ids 3 and 40 gives 1, since id 40 is past the list.
            count += id >= 0 && id < listCount && handle != 0 ? 1 : 0;
        }
    }
    return count;
}
