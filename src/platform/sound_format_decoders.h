#pragma once
// One decoder per sound format, each in its own file; OpenSoundDecoder picks one by the magic
// bytes. Each returns null for data it cannot open.

#include "platform/sound_decoder.h"

namespace platform {

std::unique_ptr<SoundDecoder> OpenWavDecoder(SoundBytes bytes);
std::unique_ptr<SoundDecoder> OpenVorbisDecoder(SoundBytes bytes);
std::unique_ptr<SoundDecoder> OpenOpusDecoder(SoundBytes bytes);
std::unique_ptr<SoundDecoder> OpenMp3Decoder(SoundBytes bytes);

// True when the bytes begin an Ogg stream whose first packet is an Opus header.
bool IsOggOpus(const std::vector<uint8_t>& bytes);

} // namespace platform
