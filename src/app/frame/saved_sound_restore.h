#pragma once
// Starting the BGM and BGS of the live game state again, as the scene refresh does after a save
// was loaded (and after a test-play reload or a reset hotkey).

#include <cstdint>

class SoundServices;

// Takes the BGM and BGS ids that the live state holds and starts them through the services with
// the fade given. A sound that was played by file name (saved as -3, or an id past the defined
// entries) is written into the first spare entry of its list with its saved name and values,
// loaded, and its handle entered under that entry, so that the request finds it, and the channel's
// spare cursor moves on by one; without a saved name the channel stops.
void RestoreSavedSounds(SoundServices& services, int32_t fadeFrames);
