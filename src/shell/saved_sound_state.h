#pragma once
// The sound values that travel with a saved game: which BGM and BGS play or were requested, the
// three master volumes, and the name and values of the current BGM and BGS, from which a loaded
// game starts its sounds again. They belong to the active game state, which holds the one live
// copy (and every save record another); the sound floor reads and writes the live copy through
// the record that the application installs for it. The type stands down here so that both floors
// can name it.

#include <cstdint>
#include <string>

struct SavedSoundState {
    // List id playing or requested; -1 none. A loaded game holds the saved id here until the
    // scene refresh starts it again.
    int32_t currentBgmId = -1;
    int32_t currentBgsId = -1;
    // Percent.
    int32_t bgmMasterVolume = 100;
    int32_t bgsMasterVolume = 100;
    int32_t seMasterVolume = 100;
    // Item 0 of the current BGM's and BGS's list entry.
    std::string bgmFileName;
    std::string bgsFileName;
    // Items 1, 2 and 3 as the current sound uses them; a loaded game writes them back into a spare
    // list entry when its sound was played by file name.
    int32_t savedBgmVolume = 0;
    int32_t savedBgmSpeed = 0;
    int32_t savedBgmLoopItem = 0;
    int32_t savedBgsVolume = 0;
    int32_t savedBgsSpeed = 0;
    int32_t savedBgsLoopItem = 0;
};
