#pragma once
// Ogg Vorbis decoded packet by packet with FFmpeg's Vorbis decoder, several times faster than
// libvorbis. Positions come from the granule positions of the pages, so reading and seeking are
// sample-exact as libvorbisfile's. Platform-internal: vorbis_decoder.cpp reads the file's facts
// with libvorbisfile and uses this decoder for the samples where the stream allows.

#include "platform/audio/sound_decoder.h"

namespace platform {

// What libvorbisfile found in the file.
struct VorbisFacts {
    int32_t channels = 0;
    int32_t rate = 0;
    int64_t totalFrames = 0;
    FileLoopArea loop;
};

// Null when the stream cannot be read this way (the decoder disagrees with the facts); the caller
// then decodes with libvorbisfile. A stream cut out of a longer one counts from its first sample,
// and its length is what it holds: the facts' length and loop end are corrected. Samples that the
// first page marks to be dropped (it ends at a position below the samples it gives) are dropped,
// so that position 0 is the first sample after them.
std::unique_ptr<SoundDecoder> OpenVorbisPacketDecoder(const std::vector<uint8_t>& file,
                                                      const VorbisFacts& facts);

} // namespace platform
