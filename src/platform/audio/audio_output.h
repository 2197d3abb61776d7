#pragma once
// The game's one mixer and the device it plays through. Start-up opens the output; without an
// audio device the game runs silent and says so once. Closing happens at shutdown or in
// ExitProcess, never from an exit handler.

#include "platform/audio/audio_mixer.h"

namespace platform {

AudioMixer& GameMixer();

// Opens the system's audio output for GameMixer; false (after one line in the log and on standard
// error) when there is none, and the mixer then runs silent.
bool OpenAudioOutput();
void CloseAudioOutput();

// Ends the process with the status after closing the audio output, so that no destructor that
// std::exit runs frees what the device's thread is still mixing. Every exit of the game goes
// through here.
[[noreturn]] void ExitProcess(int status);

} // namespace platform
