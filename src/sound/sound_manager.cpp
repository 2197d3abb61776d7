#include "sound/sound_manager.h"

#include "data/database_access.h"
#include "data/game_data.h"

#include <algorithm>

void SoundManager::InitSoundTables() {
    const Database& system = gameData().SystemDatabase;
    for (int32_t channel = ChannelBgm; channel <= ChannelSe; ++channel) {
        // The sound lists are System database types 1 to 3; a missing type counts as empty.
        const int32_t listLength = std::max(GetDataCount(system, channel + 1), 0);
        handles[static_cast<size_t>(channel)].assign(static_cast<size_t>(listLength) + 20, 0);
    }
}

void PlayChannelSound(int32_t /*channel*/, int32_t /*entry*/, int32_t /*fadeFrames*/,
                      int32_t /*startPosition*/, int32_t /*seOption*/) {}

void LoadSoundFile(int32_t /*channel*/, int32_t /*index*/, const std::string& /*fileName*/) {}

void FreeIdleSounds(int32_t /*flag*/) {}

void StopSoundEffects(int32_t /*seId*/) {}

void UpdateSoundFades() {}
