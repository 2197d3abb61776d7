#pragma once
// Sound files made in the tests: tones and sample ramps written as WAV by the test-data writer, and
// encoded as Ogg Vorbis, Ogg Opus and MP3 with the codecs' own encoders; a small Standard MIDI
// File.

#include "platform/audio/sound_decoder.h"
#include "writer/sound_file_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <lame/lame.h>
#include <numbers>
#include <ogg/ogg.h>
#include <opus/opusenc.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sound_files {

// The bytes of a file as the decoders take them.
inline platform::SoundBytes Share(std::vector<uint8_t> bytes) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

// Mono float samples of a sine tone.
inline std::vector<float> Sine(double hertz, int32_t rate, size_t frames, double amplitude = 0.5) {
    return writer::SineTone(hertz, rate, frames, amplitude);
}

inline void PutText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

using writer::ToPcm16;

inline std::vector<uint8_t>
Wav16(const std::vector<int16_t>& samples, int32_t channels, int32_t rate,
      const std::vector<std::pair<std::string, std::string>>& extraChunks = {}) {
    return writer::WriteWav16(samples, channels, rate, extraChunks);
}

// A mono 16-bit WAV whose frame i holds the value (i % 1000) * 32: each frame tells its index.
inline std::vector<uint8_t> RampWav(size_t frames, int32_t rate) {
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        samples[i] = static_cast<int16_t>((i % 1000) * 32);
    }
    return Wav16(samples, 1, rate);
}

// An Ogg Vorbis file of one channel per vector (all of one length).
inline std::vector<uint8_t> VorbisFileOfChannels(const std::vector<std::vector<float>>& channels,
                                                 int32_t rate,
                                                 const std::vector<std::string>& comments = {}) {
    return writer::WriteOggVorbis(channels, rate, comments);
}

inline std::vector<uint8_t> VorbisFile(const std::vector<float>& mono, int32_t rate,
                                       const std::vector<std::string>& comments = {}) {
    return VorbisFileOfChannels({mono}, rate, comments);
}

inline std::vector<uint8_t> OpusFile(const std::vector<float>& mono) {
    OggOpusComments* comments = ope_comments_create();
    int error = 0;
    OggOpusEnc* encoder = ope_encoder_create_pull(comments, 48000, 1, 0, &error);
    if (encoder == nullptr) {
        ope_comments_destroy(comments);
        throw std::runtime_error("opus encoder refused its settings");
    }
    std::vector<uint8_t> out;
    auto drain = [&](int flush) {
        unsigned char* page = nullptr;
        opus_int32 length = 0;
        while (ope_encoder_get_page(encoder, &page, &length, flush) != 0) {
            out.insert(out.end(), page, page + length);
        }
    };
    ope_encoder_write_float(encoder, mono.data(), static_cast<int>(mono.size()));
    drain(0);
    ope_encoder_drain(encoder);
    drain(1);
    ope_encoder_destroy(encoder);
    ope_comments_destroy(comments);
    return out;
}

// At 128 kbit/s, or with lowVariableRate at the encoder's lowest variable rate, where a frame's
// data reaches far back into earlier frames.
inline std::vector<uint8_t> Mp3File(const std::vector<float>& mono, int32_t rate,
                                    bool lowVariableRate = false) {
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_mode(lame, MONO);
    if (lowVariableRate) {
        lame_set_VBR(lame, vbr_mtrh);
        lame_set_VBR_quality(lame, 9.0f);
    } else {
        lame_set_brate(lame, 128);
    }
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("mp3 encoder refused its settings");
    }
    std::vector<uint8_t> out(mono.size() * 5 / 4 + 7200 + 8192);
    int written =
        lame_encode_buffer_ieee_float(lame, mono.data(), mono.data(), static_cast<int>(mono.size()),
                                      out.data(), static_cast<int>(out.size()));
    written +=
        lame_encode_flush(lame, out.data() + written, static_cast<int>(out.size()) - written);
    out.resize(static_cast<size_t>(std::max(written, 0)));
    // The info frame that opens the stream tells decoders the encoder's delay and padding.
    std::vector<uint8_t> tag(2880);
    const size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    std::copy(tag.begin(), tag.begin() + static_cast<ptrdiff_t>(std::min(tagSize, out.size())),
              out.begin());
    lame_close(lame);
    return out;
}

// The pages of an Ogg file again, each page's granule position (the header pages' 0 too) put
// through change(page index, position); pages without a position keep it.
inline std::vector<uint8_t> RewriteGranules(const std::vector<uint8_t>& file,
                                            const std::function<int64_t(size_t, int64_t)>& change) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    std::vector<uint8_t> out;
    ogg_page page;
    for (size_t index = 0; ogg_sync_pageout(&sync, &page) == 1; ++index) {
        const int64_t granule = ogg_page_granulepos(&page);
        if (granule >= 0) {
            const int64_t changed = change(index, granule);
            for (int i = 0; i < 8; ++i) {
                page.header[6 + i] = static_cast<unsigned char>(changed >> (8 * i));
            }
            ogg_page_checksum_set(&page);
        }
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
    ogg_sync_clear(&sync);
    return out;
}

// Every audio page's granule position moved on by shift. Moved up, as when a stream is cut out of
// a longer one at a page boundary: its first sample then stands at a position above 0. Moved down,
// as when an encoder marks samples at the start to be dropped: the first page's position is then
// below the samples its packets give.
inline std::vector<uint8_t> ShiftGranules(const std::vector<uint8_t>& file, int64_t shift) {
    return RewriteGranules(
        file, [shift](size_t, int64_t granule) { return granule > 0 ? granule + shift : granule; });
}

// A one-track MIDI file at 480 ticks per quarter: a tempo of microsPerQuarter, then `notes`
// quarter notes of the key on channel 0 (piano), one after another.
inline std::vector<uint8_t> MidiFile(int notes, uint32_t microsPerQuarter, uint8_t key = 69) {
    return writer::WriteMidiFile(std::vector<uint8_t>(static_cast<size_t>(notes), key),
                                 microsPerQuarter);
}

// The strongest frequency near a guess, by counting rising zero crossings.
inline double ZeroCrossingHertz(const std::vector<float>& mono, int32_t rate) {
    int crossings = 0;
    for (size_t i = 1; i < mono.size(); ++i) {
        crossings += mono[i - 1] < 0 && mono[i] >= 0 ? 1 : 0;
    }
    return crossings * static_cast<double>(rate) / static_cast<double>(mono.size());
}

inline double Rms(const std::vector<float>& mono) {
    double sum = 0;
    for (float sample : mono) {
        sum += static_cast<double>(sample) * sample;
    }
    return mono.empty() ? 0 : std::sqrt(sum / static_cast<double>(mono.size()));
}

// The amplitude of the tone of that frequency in the samples, by projecting them on its sine and
// cosine; exact when the samples span whole periods.
inline double ToneAmplitude(const std::vector<float>& mono, double hertz, int32_t rate) {
    double sine = 0;
    double cosine = 0;
    for (size_t i = 0; i < mono.size(); ++i) {
        const double phase = 2 * std::numbers::pi * hertz * static_cast<double>(i) / rate;
        sine += mono[i] * std::sin(phase);
        cosine += mono[i] * std::cos(phase);
    }
    const double n = static_cast<double>(mono.size());
    return mono.empty() ? 0 : 2 * std::hypot(sine, cosine) / n;
}

} // namespace sound_files
