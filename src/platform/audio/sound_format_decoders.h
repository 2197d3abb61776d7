#pragma once
// One decoder per sound format, each in its own file; OpenSoundDecoder picks one by the magic
// bytes. Each returns null for data it cannot open.

#include "platform/audio/sound_decoder.h"

#include <optional>

namespace platform {

std::unique_ptr<SoundDecoder> OpenWavDecoder(SoundBytes bytes);
std::unique_ptr<SoundDecoder> OpenVorbisDecoder(SoundBytes bytes);
std::unique_ptr<SoundDecoder> OpenOpusDecoder(SoundBytes bytes);
std::unique_ptr<SoundDecoder> OpenMp3Decoder(SoundBytes bytes);

// Where MPEG audio begins in the bytes: 0 for a tag or a frame at the start, else the first of a
// run of frames within the first megabyte; nothing when there is none.
std::optional<size_t> MpegAudioStart(const std::vector<uint8_t>& bytes);

// True when the bytes begin an Ogg stream whose first packet is an Opus header.
bool IsOggOpus(const std::vector<uint8_t>& bytes);

} // namespace platform
