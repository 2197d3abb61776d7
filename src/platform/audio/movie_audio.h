#pragma once
// A movie's sound as a sound decoder for the mixer: the best audio stream of a movie file in
// memory, decoded with FFmpeg while it plays, at the stream's own rate, as mono or stereo floats
// (more channels are mixed down to two).

#include "platform/audio/sound_decoder.h"

#include <memory>

namespace platform {

// Null when the file holds no audio stream that decodes, or its rate or length is beyond what a
// sound may have (sound_decoder.h).
std::unique_ptr<SoundDecoder> OpenMovieAudio(SoundBytes file);

} // namespace platform
