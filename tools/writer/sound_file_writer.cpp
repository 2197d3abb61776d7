/*
 * Generates test audio. SineTone and ToPcm16 make samples, and WriteWav16, WriteOggVorbis and
 * WriteMidiFile wrap samples or a key list in a whole RIFF WAVE, Ogg Vorbis or standard MIDI file
 * in memory. Multi-byte fields go out little-endian through PutLe for WAVE and big-endian through
 * PutBig for MIDI.
 */
#include "writer/sound_file_writer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <ogg/ogg.h>
#include <stdexcept>
#include <vorbis/vorbisenc.h>

namespace writer {

namespace {

// Low byte first: the value 16 in 4 bytes gives 10 00 00 00.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// High byte first: 480 in 2 bytes gives 01 E0.
void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

} // namespace

std::vector<float> SineTone(double hertz, int32_t rate, size_t frames, double amplitude) {
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        // Sample i is the tone at time i / rate; for example, 441 Hz at 44100 Hz repeats every 100
        // samples.
        samples[i] = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / rate));
    }
    return samples;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> pcm;
    pcm.reserve(samples.size());
    for (float sample : samples) {
        // Scales [-1, 1] to [-32767, 32767], rounding to the nearest value.
        pcm.push_back(static_cast<int16_t>(std::lround(sample * 32767.0)));
    }
    return pcm;
}

std::vector<uint8_t>
WriteWav16(const std::vector<int16_t>& samples, int32_t channels, int32_t rate,
           const std::vector<std::pair<std::string, std::string>>& extraChunks) {
    std::vector<uint8_t> out;
    PutText(out, "RIFF");
    PutLe(out, 0, 4); // patched below
    PutText(out, "WAVE");
    PutText(out, "fmt ");
    // The fmt chunk: size 16, format 1 (integer PCM), channels, rate, byte rate, block align, 16
    // bits per sample. Example: stereo at 44100 Hz gives byte rate 176400 and block align 4.
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(channels), 2);
    PutLe(out, static_cast<uint32_t>(rate), 4);
    PutLe(out, static_cast<uint32_t>(rate * channels * 2), 4);
    PutLe(out, static_cast<uint32_t>(channels * 2), 2);
    PutLe(out, 16, 2);
    // Extra chunks go between fmt and data, each padded to an even length with a zero byte that
    // its size does not count.
    for (const auto& [name, body] : extraChunks) {
        PutText(out, name);
        PutLe(out, static_cast<uint32_t>(body.size()), 4);
        PutText(out, body);
        if (body.size() % 2 == 1) {
            out.push_back(0);
        }
    }
    PutText(out, "data");
    // The size counts the bytes of all samples in the vector, so multi-channel samples must
    // already be interleaved.
    PutLe(out, static_cast<uint32_t>(samples.size() * 2), 4);
    for (int16_t sample : samples) {
        PutLe(out, static_cast<uint16_t>(sample), 2);
    }
    // The RIFF size is everything after the first 8 bytes, so it can only be patched once the file
    // is complete.
    const auto riffSize = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) {
        out[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(riffSize >> (8 * i));
    }
    return out;
}

std::vector<uint8_t> WriteOggVorbis(const std::vector<std::vector<float>>& channels, int32_t rate,
                                    const std::vector<std::string>& comments) {
    vorbis_info info;
    vorbis_info_init(&info);
    // VBR quality 0.6 on libvorbis's scale from -0.1 to 1.
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels.size()), rate, 0.6f) != 0) {
        throw std::runtime_error("vorbis encoder refused its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const std::string& text : comments) {
        vorbis_comment_add(&comment, text.c_str());
    }
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed stream serial number.
    ogg_stream_init(&stream, 1);
    std::vector<uint8_t> out;
    auto appendPage = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentPacket, codebook;
    // The three Vorbis header packets go in first and are flushed, so the audio data starts on a
    // fresh page.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebook);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebook);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        appendPage(page);
    }
    size_t at = 0;
    bool ended = false;
    while (!ended) {
        // Feeds at most 1024 frames per round. The first channel's length decides how much is read
        // from every channel.
        const size_t chunk = std::min<size_t>(1024, channels[0].size() - at);
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (size_t c = 0; c < channels.size(); ++c) {
                std::copy(channels[c].begin() + static_cast<ptrdiff_t>(at),
                          channels[c].begin() + static_cast<ptrdiff_t>(at + chunk), buffer[c]);
            }
        }
        // A final call with 0 tells the encoder that input has ended, so it emits its last packets
        // and an end-of-stream page.
        vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
        at += chunk;
        // Drains every block and packet the encoder has ready, writing out each page as it fills.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(page);
                    // The outer loop ends once the end-of-stream page has been appended.
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
        // After the end of input, if pageout gave no end page, flush whatever remains and stop.
        if (chunk == 0 && !ended) {
            while (ogg_stream_flush(&stream, &page) != 0) {
                appendPage(page);
                ended = true;
            }
            ended = true;
        }
    }
    // Frees every libogg and libvorbis structure set up above.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<uint8_t> WriteMidiFile(const std::vector<uint8_t>& keys, uint32_t microsPerQuarter,
                                   uint8_t program) {
    std::vector<uint8_t> track;
    // Appends the delta time as a variable-length quantity, then the event bytes. The deltas used
    // here are 0 or 480; 480 becomes 83 60.
    auto event = [&track](uint32_t delta, std::initializer_list<uint8_t> bytes) {
        // Deltas below 2^14 need at most two bytes.
        if (delta >= 0x80) {
            track.push_back(static_cast<uint8_t>(0x80 | (delta >> 7)));
        }
        track.push_back(static_cast<uint8_t>(delta & 0x7F));
        track.insert(track.end(), bytes);
    };
    // A Set Tempo meta event with the 3-byte microseconds per quarter note; for example, 500000
    // means 120 beats per minute.
    event(0, {0xFF, 0x51, 0x03, static_cast<uint8_t>(microsPerQuarter >> 16),
              static_cast<uint8_t>(microsPerQuarter >> 8), static_cast<uint8_t>(microsPerQuarter)});
    // A program change on the first channel.
    event(0, {0xC0, program});
    // Each key sounds for 480 ticks at velocity 100, one quarter note under the 480 division, and
    // the next key starts with no gap.
    for (const uint8_t key : keys) {
        event(0, {0x90, key, 100});
        event(480, {0x80, key, 0});
    }
    // The End of Track meta event, the required last event of a track.
    event(0, {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> out;
    PutText(out, "MThd");
    // The header chunk: length 6, format 0 (a single track), 1 track, 480 ticks per quarter note.
    PutBig(out, 6, 4);
    PutBig(out, 0, 2);
    PutBig(out, 1, 2);
    PutBig(out, 480, 2);
    PutText(out, "MTrk");
    PutBig(out, static_cast<uint32_t>(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

} // namespace writer
