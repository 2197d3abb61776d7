// Sound files as other tools write them: WAV codings written by FFmpeg's encoders, MP3 behind
// stray bytes and at low bit rates, Ogg Vorbis cut out of a longer stream, and sounds of more
// than two channels. Each is compared with the tone its samples encode.

#include "platform/audio/sound_decoder.h"
#include "platform/sound_files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cstring>
#include <gtest/gtest.h>

namespace sound_variants {

using namespace sound_files;

// The whole stream, interleaved.
std::vector<float> DecodeAll(platform::SoundDecoder& decoder) {
    std::vector<float> all;
    std::vector<float> chunk(4096 * static_cast<size_t>(decoder.Channels()));
    for (;;) {
        const size_t read = decoder.Read(chunk.data(), 4096);
        if (read == 0) {
            return all;
        }
        all.insert(all.end(), chunk.begin(),
                   chunk.begin() + static_cast<ptrdiff_t>(read * decoder.Channels()));
    }
}

std::vector<float> ChannelOf(const std::vector<float>& interleaved, size_t width, size_t channel) {
    std::vector<float> out;
    for (size_t i = channel; i < interleaved.size(); i += width) {
        out.push_back(interleaved[i]);
    }
    return out;
}

std::vector<float> Middle(const std::vector<float>& samples) {
    return {samples.begin() + static_cast<ptrdiff_t>(samples.size() / 4),
            samples.end() - static_cast<ptrdiff_t>(samples.size() / 4)};
}

// A mono tone encoded by FFmpeg's encoder of that name into a WAV file by FFmpeg's WAV writer.
std::vector<uint8_t> FfmpegWav(const char* encoderName, const std::vector<float>& mono,
                               int32_t rate) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (codec == nullptr) {
        throw std::runtime_error(std::string("no encoder ") + encoderName);
    }
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    encoder->sample_rate = rate;
    encoder->sample_fmt = codec->sample_fmts[0];
    av_channel_layout_default(&encoder->ch_layout, 1);
    // GSM has one bit rate, which the encoder picks itself.
    encoder->bit_rate = std::string(encoderName) == "libmp3lame" ? 64000 : 0;
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder, codec, nullptr) < 0) {
        avcodec_free_context(&encoder);
        throw std::runtime_error(std::string("encoder refused its settings: ") + encoderName);
    }
    AVFormatContext* muxer = nullptr;
    avformat_alloc_output_context2(&muxer, nullptr, "wav", nullptr);
    AVStream* stream = avformat_new_stream(muxer, nullptr);
    avcodec_parameters_from_context(stream->codecpar, encoder);
    stream->time_base = AVRational{1, rate};
    avio_open_dyn_buf(&muxer->pb);
    if (avformat_write_header(muxer, nullptr) < 0) {
        throw std::runtime_error("the WAV writer refused the stream");
    }
    AVPacket* packet = av_packet_alloc();
    const auto drain = [&] {
        while (avcodec_receive_packet(encoder, packet) == 0) {
            packet->stream_index = 0;
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            av_write_frame(muxer, packet);
        }
    };
    const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    for (size_t at = 0; at < mono.size(); at += static_cast<size_t>(frameSize)) {
        const int count =
            static_cast<int>(std::min(mono.size() - at, static_cast<size_t>(frameSize)));
        // Encoders of a fixed frame size take a short last frame only when they say so.
        const bool fixed = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) == 0 &&
                           (codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) == 0 &&
                           encoder->frame_size > 0;
        frame->nb_samples = fixed ? frameSize : count;
        frame->format = encoder->sample_fmt;
        frame->sample_rate = rate;
        av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        frame->pts = static_cast<int64_t>(at);
        av_frame_get_buffer(frame, 0);
        for (int i = 0; i < frame->nb_samples; ++i) {
            const float value = i < count ? mono[at + static_cast<size_t>(i)] : 0.0f;
            switch (encoder->sample_fmt) {
            case AV_SAMPLE_FMT_S16:
            case AV_SAMPLE_FMT_S16P:
                reinterpret_cast<int16_t*>(frame->data[0])[i] =
                    static_cast<int16_t>(std::lround(value * 32767));
                break;
            case AV_SAMPLE_FMT_S32:
            case AV_SAMPLE_FMT_S32P:
                reinterpret_cast<int32_t*>(frame->data[0])[i] =
                    static_cast<int32_t>(std::lround(value * 2147483647.0));
                break;
            case AV_SAMPLE_FMT_FLT:
            case AV_SAMPLE_FMT_FLTP:
                reinterpret_cast<float*>(frame->data[0])[i] = value;
                break;
            case AV_SAMPLE_FMT_DBL:
            case AV_SAMPLE_FMT_DBLP:
                reinterpret_cast<double*>(frame->data[0])[i] = value;
                break;
            default:
                throw std::runtime_error("sample format not handled");
            }
        }
        avcodec_send_frame(encoder, frame);
        av_frame_unref(frame);
        drain();
    }
    avcodec_send_frame(encoder, nullptr);
    drain();
    av_write_trailer(muxer);
    uint8_t* buffer = nullptr;
    const int size = avio_close_dyn_buf(muxer->pb, &buffer);
    std::vector<uint8_t> out(buffer, buffer + size);
    av_free(buffer);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&encoder);
    avformat_free_context(muxer);
    return out;
}

struct WavCoding {
    const char* encoder;
    int32_t rate;
    double amplitudeTolerance;
    int64_t extraFrames; // a last block or frame filled up with silence
};

TEST(SoundVariants, CompressedWavCodingsDecodeToTheirTone) {
    const WavCoding codings[] = {
        {"adpcm_ima_wav", 22050, 0.03, 2048}, {"adpcm_ms", 22050, 0.03, 2048},
        {"pcm_mulaw", 8000, 0.01, 0},         {"pcm_alaw", 8000, 0.01, 0},
        {"libgsm_ms", 8000, 0.08, 320},       {"pcm_f64le", 44100, 1e-6, 0},
        {"libmp3lame", 22050, 0.05, 2400},
    };
    for (const WavCoding& coding : codings) {
        SCOPED_TRACE(coding.encoder);
        const std::vector<float> tone = Sine(440, coding.rate, static_cast<size_t>(coding.rate));
        const std::vector<uint8_t> bytes = FfmpegWav(coding.encoder, tone, coding.rate);
        auto decoder = platform::OpenSoundDecoder(Share(bytes));
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->Channels(), 1);
        EXPECT_EQ(decoder->SampleRate(), coding.rate);
        EXPECT_GE(decoder->TotalFrames(), coding.rate - 1);
        EXPECT_LE(decoder->TotalFrames(), coding.rate + coding.extraFrames);
        const std::vector<float> decoded = DecodeAll(*decoder);
        EXPECT_EQ(static_cast<int64_t>(decoded.size()), decoder->TotalFrames());
        const std::vector<float> middle = Middle(decoded);
        EXPECT_NEAR(ToneAmplitude(middle, 440, coding.rate), 0.5, coding.amplitudeTolerance);
        // Seeks land on the sample of the whole decode.
        ASSERT_TRUE(decoder->Seek(coding.rate / 3));
        std::vector<float> after(32);
        ASSERT_EQ(decoder->Read(after.data(), 32), 32u);
        for (size_t i = 0; i < 32; ++i) {
            EXPECT_EQ(after[i], decoded[static_cast<size_t>(coding.rate / 3) + i]);
        }
    }
}

// G.711 as the tables define it: mu-law 0xFF and A-law 0xD5 are the smallest step above zero,
// mu-law 0x80 is +32124 and A-law 0xAA is +32256 (of 32768).
TEST(SoundVariants, G711BytesDecodeToTheirTableValues) {
    struct Case {
        uint16_t format;
        std::vector<uint8_t> bytes;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {7, {0xFF, 0x80, 0x00}, {0.0f, 32124 / 32768.0f, -32124 / 32768.0f}},
        {6, {0xD5, 0xAA, 0x2A}, {8 / 32768.0f, 32256 / 32768.0f, -32256 / 32768.0f}},
    };
    for (const Case& test : cases) {
        std::vector<uint8_t> wav;
        PutText(wav, "RIFF");
        const auto put32 = [&wav](uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                wav.push_back(static_cast<uint8_t>(v >> (8 * i)));
            }
        };
        const auto put16 = [&wav](uint16_t v) {
            wav.push_back(static_cast<uint8_t>(v));
            wav.push_back(static_cast<uint8_t>(v >> 8));
        };
        put32(static_cast<uint32_t>(4 + 8 + 18 + 8 + test.bytes.size()));
        PutText(wav, "WAVEfmt ");
        put32(18);
        put16(test.format);
        put16(1);
        put32(8000);
        put32(8000);
        put16(1);
        put16(8);
        put16(0);
        PutText(wav, "data");
        put32(static_cast<uint32_t>(test.bytes.size()));
        wav.insert(wav.end(), test.bytes.begin(), test.bytes.end());
        auto decoder = platform::OpenSoundDecoder(Share(wav));
        ASSERT_NE(decoder, nullptr) << test.format;
        const std::vector<float> decoded = DecodeAll(*decoder);
        ASSERT_EQ(decoded.size(), test.expected.size());
        for (size_t i = 0; i < decoded.size(); ++i) {
            EXPECT_NEAR(decoded[i], test.expected[i], 1e-6) << test.format << " " << i;
        }
    }
}

TEST(SoundVariants, DamagedAndCutCodedWavsPlayWhatIsThere) {
    const std::vector<float> tone = Sine(440, 22050, 22050);
    const std::vector<uint8_t> whole = FfmpegWav("adpcm_ima_wav", tone, 22050);
    // The data chunk claims more than the file holds: the blocks that are there play.
    const std::vector<uint8_t> cut(whole.begin(),
                                   whole.begin() + static_cast<ptrdiff_t>(whole.size() / 2));
    auto decoder = platform::OpenSoundDecoder(Share(cut));
    ASSERT_NE(decoder, nullptr);
    EXPECT_NEAR(static_cast<double>(decoder->TotalFrames()), 11025.0, 2048.0);
    EXPECT_NEAR(ToneAmplitude(Middle(DecodeAll(*decoder)), 440, 22050), 0.5, 0.03);
    // Damaged bytes and shorter cuts come back, playable or refused.
    for (size_t at = 0; at < whole.size(); at += at < 100 ? 1 : 97) {
        std::vector<uint8_t> damaged = whole;
        damaged[at] ^= 0xA5;
        if (auto opened = platform::OpenSoundDecoder(Share(damaged))) {
            EXPECT_LE(DecodeAll(*opened).size(), 4 * tone.size());
        }
    }
    for (size_t keep = 0; keep < 200; keep += 7) {
        const std::vector<uint8_t> head(whole.begin(),
                                        whole.begin() + static_cast<ptrdiff_t>(keep));
        if (auto opened = platform::OpenSoundDecoder(Share(head))) {
            EXPECT_LE(DecodeAll(*opened).size(), tone.size());
        }
    }
}

TEST(SoundVariants, Mp3AfterStrayBytesIsFoundAndPlaysTheSame) {
    const std::vector<float> tone = Sine(440, 44100, 44100);
    const std::vector<uint8_t> plain = Mp3File(tone, 44100);
    // Bytes that are no tag, among them a lone frame sync that no run of frames follows.
    std::vector<uint8_t> prefixed(700, 0x20);
    prefixed[100] = 0xFF;
    prefixed[101] = 0xFB;
    prefixed[102] = 0x90;
    prefixed.insert(prefixed.end(), plain.begin(), plain.end());
    auto expected = platform::OpenSoundDecoder(Share(plain));
    auto found = platform::OpenSoundDecoder(Share(prefixed));
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->TotalFrames(), expected->TotalFrames());
    EXPECT_EQ(DecodeAll(*found), DecodeAll(*expected));
    // Text that merely holds a sync is no MP3.
    EXPECT_EQ(platform::OpenSoundDecoder(
                  Share(std::vector<uint8_t>(prefixed.begin(), prefixed.begin() + 700))),
              nullptr);
}

// A seek gives the samples that a decode from the start gives at that place.
void ExpectSeeksMatchTheWholeDecode(platform::SoundDecoder& decoder,
                                    const std::vector<float>& whole) {
    const auto width = static_cast<size_t>(decoder.Channels());
    const int64_t total = decoder.TotalFrames();
    for (int64_t target : {int64_t{1}, int64_t{577}, total / 9, total / 3, total / 2 + 1,
                           total * 2 / 3, total - 5000, total - 1000, total - 1}) {
        ASSERT_TRUE(decoder.Seek(target)) << target;
        const size_t want = std::min<size_t>(3000, static_cast<size_t>(total - target));
        std::vector<float> after(want * width);
        ASSERT_EQ(decoder.Read(after.data(), want), want) << target;
        float worst = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            worst = std::max(worst,
                             std::abs(after[i] - whole[static_cast<size_t>(target) * width + i]));
        }
        EXPECT_LT(worst, 1e-4) << "seek to " << target;
    }
}

TEST(SoundVariants, LowRateMp3SeeksAreSampleExact) {
    // Low-rate variable-bit-rate mono, a tone that glides, so that a sample from the wrong place
    // shows.
    std::vector<float> tone(22050 * 4);
    for (size_t i = 0; i < tone.size(); ++i) {
        const double t = static_cast<double>(i) / 22050;
        tone[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * (200 * t + 40 * t * t)));
    }
    auto decoder = platform::OpenSoundDecoder(Share(Mp3File(tone, 22050, true)));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->TotalFrames(), static_cast<int64_t>(tone.size()));
    const std::vector<float> whole = DecodeAll(*decoder);
    ASSERT_EQ(whole.size(), tone.size());
    ExpectSeeksMatchTheWholeDecode(*decoder, whole);
}

TEST(SoundVariants, VorbisCutFromALongerStreamHasOneLengthAndExactSeeks) {
    // Long enough for several pages. (libvorbisenc's set-up for six channels at 44.1 kHz and
    // above leaks, so the six-channel files here are at 22.05 kHz.)
    const int32_t rate = 22050;
    const std::vector<float> tone = Sine(440, rate, 75000);
    for (size_t channels : {size_t{1}, size_t{2}, size_t{6}}) {
        SCOPED_TRACE(channels);
        const std::vector<uint8_t> cut = ShiftGranules(
            VorbisFileOfChannels(std::vector<std::vector<float>>(channels, tone), rate), 123456);
        auto decoder = platform::OpenSoundDecoder(Share(cut));
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->TotalFrames(), static_cast<int64_t>(tone.size()));
        const std::vector<float> whole = DecodeAll(*decoder);
        EXPECT_EQ(whole.size() / static_cast<size_t>(decoder->Channels()), tone.size());
        const auto decoded = platform::DecodeWhole(*decoder, cut.size());
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->samples, whole);
        // Every channel holds the tone, so a mixed-down side holds it whole too.
        EXPECT_NEAR(
            ToneAmplitude(Middle(ChannelOf(whole, static_cast<size_t>(decoder->Channels()), 0)),
                          440, rate),
            0.5, 0.03);
        ExpectSeeksMatchTheWholeDecode(*decoder, whole);
    }
}

// A tone on one channel of a wider sound; the others silent.
std::vector<std::vector<float>> ToneOnChannel(size_t channels, size_t toned,
                                              const std::vector<float>& tone) {
    std::vector<std::vector<float>> out(channels, std::vector<float>(tone.size(), 0.0f));
    out[toned] = tone;
    return out;
}

std::vector<uint8_t> InterleavedWav(const std::vector<std::vector<float>>& channels, int32_t rate) {
    std::vector<int16_t> samples;
    for (size_t i = 0; i < channels[0].size(); ++i) {
        for (const std::vector<float>& channel : channels) {
            samples.push_back(static_cast<int16_t>(std::lround(channel[i] * 32767)));
        }
    }
    return Wav16(samples, static_cast<int32_t>(channels.size()), rate);
}

TEST(SoundVariants, WiderSoundsAreMixedDownAsTheirSpeakersSay) {
    const int32_t rate = 22050;
    const std::vector<float> tone = Sine(440, rate, rate / 2);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        double left;
        double right;
    };
    // 5.1 in the Vorbis order: front left, centre, front right, rear left, rear right, LFE; in
    // the WAV order: front left, front right, centre, LFE, rear left, rear right. The gains are
    // scaled by 1 + 2 x 0.7071 (front, centre and rear of one side) so that the sum never clips.
    const double side = 1.0 / (1.0 + 2 * 0.70710678);
    const double third = 0.70710678 * side;
    const Case cases[] = {
        {"vorbis front right", VorbisFileOfChannels(ToneOnChannel(6, 2, tone), rate), 0, side},
        {"vorbis centre", VorbisFileOfChannels(ToneOnChannel(6, 1, tone), rate), third, third},
        {"vorbis rear left", VorbisFileOfChannels(ToneOnChannel(6, 3, tone), rate), third, 0},
        {"vorbis low frequency", VorbisFileOfChannels(ToneOnChannel(6, 5, tone), rate), 0, 0},
        {"wav front right", InterleavedWav(ToneOnChannel(6, 1, tone), rate), 0, side},
        {"wav centre", InterleavedWav(ToneOnChannel(6, 2, tone), rate), third, third},
        {"wav rear right", InterleavedWav(ToneOnChannel(6, 5, tone), rate), 0, third},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto decoder = platform::OpenSoundDecoder(Share(test.bytes));
        ASSERT_NE(decoder, nullptr);
        ASSERT_EQ(decoder->Channels(), 2);
        const std::vector<float> stereo = DecodeAll(*decoder);
        EXPECT_NEAR(ToneAmplitude(Middle(ChannelOf(stereo, 2, 0)), 440, rate), 0.5 * test.left,
                    0.01);
        EXPECT_NEAR(ToneAmplitude(Middle(ChannelOf(stereo, 2, 1)), 440, rate), 0.5 * test.right,
                    0.01);
    }
}

} // namespace sound_variants
