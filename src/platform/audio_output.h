#pragma once
// The game's one mixer and the device it plays through. Start-up opens the output; without an
// audio device the game runs silent and says so once. Closing happens at shutdown, never from an
// exit handler.

#include "platform/audio_mixer.h"

namespace platform {

AudioMixer& GameMixer();

// Opens the system's audio output for GameMixer; false (after one line in the log and on standard
// error) when there is none, and the mixer then runs silent.
bool OpenAudioOutput();
void CloseAudioOutput();

} // namespace platform
