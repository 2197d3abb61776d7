#include "platform/audio/loop_comments.h"
#include "platform/audio/sound_decoder.h"
#include "platform/sound_files.h"

#include <gtest/gtest.h>

namespace {

using platform::FileLoopArea;
using namespace sound_files;

constexpr int32_t Rate = 44100;

// The whole stream, first channel only.
std::vector<float> DecodeMono(platform::SoundDecoder& decoder) {
    std::vector<float> mono;
    std::vector<float> chunk(4096 * static_cast<size_t>(decoder.Channels()));
    for (;;) {
        const size_t read = decoder.Read(chunk.data(), 4096);
        if (read == 0) {
            return mono;
        }
        for (size_t i = 0; i < read; ++i) {
            mono.push_back(chunk[i * static_cast<size_t>(decoder.Channels())]);
        }
    }
}

TEST(SoundDecoder, WavSamplesComeBackExactly) {
    const std::vector<int16_t> samples = {0, 16384, -16384, 32767, -32768, 1, -1, 100};
    auto decoder = platform::OpenSoundDecoder(Share(Wav16(samples, 2, 22050)));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->Channels(), 2);
    EXPECT_EQ(decoder->SampleRate(), 22050);
    EXPECT_EQ(decoder->TotalFrames(), 4);
    std::vector<float> out(8);
    ASSERT_EQ(decoder->Read(out.data(), 8), 4u);
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_FLOAT_EQ(out[i], samples[i] / 32768.0f) << i;
    }
    // Seeking lands on the frame.
    ASSERT_TRUE(decoder->Seek(3));
    ASSERT_EQ(decoder->Read(out.data(), 8), 1u);
    EXPECT_FLOAT_EQ(out[0], -1 / 32768.0f);
    EXPECT_FLOAT_EQ(out[1], 100 / 32768.0f);
    EXPECT_FALSE(decoder->Seek(5));
}

TEST(SoundDecoder, WavSkipsOtherChunksAndPlaysACutDataChunk) {
    std::vector<uint8_t> bytes = Wav16({1000, 2000, 3000, 4000}, 1, Rate, {{"LIST", "abc"}});
    bytes.resize(bytes.size() - 3); // the last frame is cut in half
    auto decoder = platform::OpenSoundDecoder(Share(bytes));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->TotalFrames(), 2);
}

// An RF64 file of 16-bit mono samples at Rate, laid out as the format has it: "RF64", a size
// field of 0xFFFFFFFF, "WAVE"; a ds64 chunk with the RIFF size, the data size, the sample count
// and a table of further long chunk sizes; the fmt chunk; a chunk of 6 bytes whose size only the
// table gives; the data chunk, whose size field holds 0xFFFFFFFF; then a LIST chunk.
std::vector<uint8_t> Rf64Wav(const std::vector<int16_t>& samples, uint32_t claimedEntries) {
    std::vector<uint8_t> out;
    const auto put = [&out](uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    };
    const uint64_t dataSize = samples.size() * 2;
    PutText(out, "RF64");
    put(0xFFFFFFFF, 4);
    PutText(out, "WAVE");
    PutText(out, "ds64");
    put(28 + 12, 4);
    put(4 + 48 + 24 + 14 + 8 + dataSize + 12, 8);
    put(dataSize, 8);
    put(samples.size(), 8);
    put(claimedEntries, 4);
    PutText(out, "junk");
    put(6, 8);
    PutText(out, "fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(Rate, 4);
    put(Rate * 2, 4);
    put(2, 2);
    put(16, 2);
    PutText(out, "junk");
    put(0xFFFFFFFF, 4);
    PutText(out, "ABCDEF");
    PutText(out, "data");
    put(0xFFFFFFFF, 4);
    for (int16_t sample : samples) {
        put(static_cast<uint16_t>(sample), 2);
    }
    PutText(out, "LIST");
    put(4, 4);
    PutText(out, "INFO");
    return out;
}

TEST(SoundDecoder, Rf64WavTakesItsSizesFromTheDs64Chunk) {
    const std::vector<int16_t> samples = {1000, -2000, 3000, -4000, 5000};
    auto decoder = platform::OpenSoundDecoder(Share(Rf64Wav(samples, 1)));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->SampleRate(), Rate);
    ASSERT_EQ(decoder->TotalFrames(), 5);
    std::vector<float> out(8);
    ASSERT_EQ(decoder->Read(out.data(), 8), 5u);
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_FLOAT_EQ(out[i], samples[i] / 32768.0f) << i;
    }
    // A table that claims more entries than its chunk holds is damage.
    EXPECT_EQ(platform::OpenSoundDecoder(Share(Rf64Wav(samples, 2))), nullptr);
}

TEST(SoundDecoder, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = Wav16({1, 2, 3}, 1, Rate);
    auto withBytes = [&good](size_t at, std::vector<uint8_t> values) {
        std::vector<uint8_t> bytes = good;
        std::copy(values.begin(), values.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
        return bytes;
    };
    auto withByte = [&withBytes](size_t at, uint8_t value) { return withBytes(at, {value}); };
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"fmt cut", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"fmt size lies", withByte(16, 0xF0)},
        {"no channels", withByte(22, 0)},
        {"rate 0", withBytes(24, {0, 0})},
        {"12 bits", withByte(34, 12)},
        {"unknown coding", withByte(20, 0x42)},
        {"unknown magic", std::vector<uint8_t>{'M', 'T', 'h', 'd', 0, 0}},
        {"ogg without stream", std::vector<uint8_t>{'O', 'g', 'g', 'S', 0, 2, 0, 0}},
        {"mp3 sync only", std::vector<uint8_t>{0xFF, 0xFB, 0x90, 0x00}},
    };
    for (const auto& [name, bytes] : cases) {
        auto decoder = platform::OpenSoundDecoder(Share(bytes));
        EXPECT_EQ(decoder, nullptr) << name;
    }
}

struct EncodedTone {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t rate;
};

TEST(SoundDecoder, EveryFormatDecodesToItsTone) {
    const std::vector<float> tone = Sine(440, Rate, Rate);
    const std::vector<float> opusTone = Sine(440, 48000, 48000);
    const std::vector<EncodedTone> files = {
        {"wav", Wav16(ToPcm16(tone), 1, Rate), Rate},
        {"vorbis", VorbisFile(tone, Rate), Rate},
        {"opus", OpusFile(opusTone), 48000},
        {"mp3", Mp3File(tone, Rate), Rate},
    };
    for (const EncodedTone& file : files) {
        auto decoder = platform::OpenSoundDecoder(Share(file.bytes));
        ASSERT_NE(decoder, nullptr) << file.name;
        EXPECT_EQ(decoder->SampleRate(), file.rate) << file.name;
        EXPECT_NEAR(decoder->TotalFrames(), file.rate, file.rate / 20) << file.name;
        const std::vector<float> decoded = DecodeMono(*decoder);
        EXPECT_EQ(static_cast<int64_t>(decoded.size()), decoder->TotalFrames()) << file.name;
        // The middle half, away from the encoders' edges.
        const std::vector<float> middle(decoded.begin() +
                                            static_cast<ptrdiff_t>(decoded.size() / 4),
                                        decoded.end() - static_cast<ptrdiff_t>(decoded.size() / 4));
        EXPECT_NEAR(ZeroCrossingHertz(middle, file.rate), 440.0, 5.0) << file.name;
        EXPECT_NEAR(Rms(middle), 0.5 / std::sqrt(2.0), 0.03) << file.name;
    }
}

// The end itself is a place to seek to: nothing more is read there, and seeks back still land.
TEST(SoundDecoder, CompressedSeeksLandOnTheSample) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool sampleExact; // opusfile's seeks come back close to the place, not onto its samples
    };
    const std::vector<float> tone = Sine(440, Rate, Rate);
    const Case files[] = {
        {"vorbis", VorbisFile(tone, Rate), true},
        {"opus", OpusFile(Sine(440, 48000, 48000)), false},
        {"mp3", Mp3File(tone, Rate), true},
    };
    for (const Case& file : files) {
        SCOPED_TRACE(file.name);
        auto decoder = platform::OpenSoundDecoder(Share(file.bytes));
        ASSERT_NE(decoder, nullptr);
        const std::vector<float> whole = DecodeMono(*decoder);
        std::vector<float> after(64);
        ASSERT_TRUE(decoder->Seek(decoder->TotalFrames()));
        EXPECT_EQ(decoder->Read(after.data(), 64), 0u);
        EXPECT_FALSE(decoder->Seek(decoder->TotalFrames() + 1));
        ASSERT_TRUE(decoder->Seek(12345));
        ASSERT_EQ(decoder->Read(after.data(), 64), 64u);
        // A decoder's filter state after a seek may differ in the last bits; a sample off by one
        // would differ by up to 0.03 on this tone.
        for (size_t i = 0; i < 64 && file.sampleExact; ++i) {
            EXPECT_NEAR(after[i], whole[12345 + i], 1e-3) << i;
        }
    }
}

// Decoded whole, a sound's buffer is sized once from its length: it holds no spare room. A length
// that a small file cannot hold is not believed.
TEST(SoundDecoder, DecodedWholeIntoABufferOfItsLength) {
    const std::vector<uint8_t> mp3 = Mp3File(Sine(440, Rate, Rate * 3), Rate);
    auto decoder = platform::OpenSoundDecoder(Share(mp3));
    ASSERT_NE(decoder, nullptr);
    const auto decoded = platform::DecodeWhole(*decoder, mp3.size());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(static_cast<int64_t>(decoded->samples.size()), decoder->TotalFrames());
    EXPECT_EQ(decoded->samples.capacity(), decoded->samples.size());
    // The last page claims two hours.
    const std::vector<uint8_t> opus = OpusFile(Sine(440, 48000, 96000));
    int64_t last = 0;
    RewriteGranules(opus, [&last](size_t, int64_t granule) {
        last = std::max(last, granule);
        return granule;
    });
    const std::vector<uint8_t> claims = RewriteGranules(opus, [last](size_t, int64_t granule) {
        return granule == last ? int64_t{48000} * 7200 : granule;
    });
    auto claiming = platform::OpenSoundDecoder(Share(claims));
    ASSERT_NE(claiming, nullptr);
    ASSERT_GT(claiming->TotalFrames(), int64_t{48000} * 7000);
    const auto claimed = platform::DecodeWhole(*claiming, claims.size());
    ASSERT_NE(claimed, nullptr);
    EXPECT_LE(claimed->samples.capacity(),
              claims.size() * static_cast<size_t>(platform::MaxFramesPerPackedByte));
}

TEST(SoundDecoder, TruncatedCompressedFilesNeverCrash) {
    const std::vector<float> tone = Sine(440, Rate, Rate / 2);
    for (std::vector<uint8_t> bytes :
         {VorbisFile(tone, Rate), OpusFile(Sine(440, 48000, 24000)), Mp3File(tone, Rate)}) {
        for (size_t keep : {bytes.size() / 2, size_t{60}, size_t{4}}) {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(keep));
            auto decoder = platform::OpenSoundDecoder(Share(cut));
            if (decoder) {
                // What is there plays; nothing past the file is made up.
                EXPECT_LE(DecodeMono(*decoder).size(), tone.size() * 2);
            }
        }
    }
}

TEST(SoundDecoder, VorbisCommentsGiveTheLoopArea) {
    const std::vector<float> tone = Sine(440, Rate, Rate * 3);
    auto loopOf = [&tone](std::vector<std::string> comments) {
        auto decoder = platform::OpenSoundDecoder(Share(VorbisFile(tone, Rate, comments)));
        return decoder ? decoder->LoopArea() : FileLoopArea{-2, -2};
    };
    const FileLoopArea both = loopOf({"LOOPSTART=44100", "LOOPLENGTH=88200"});
    EXPECT_EQ(both.start, 44100);
    EXPECT_EQ(both.end, 44100 + 88200);
    // A large comment before the tags changes nothing for the stream's own reader.
    const FileLoopArea late = loopOf({"PICTURE=" + std::string(3000, 'x'), "LOOPSTART=100"});
    EXPECT_EQ(late.start, 100);
    EXPECT_EQ(late.end, Rate * 3);
    const FileLoopArea none = loopOf({"TITLE=song"});
    EXPECT_EQ(none.start, -1);
    EXPECT_EQ(none.end, -1);
}

TEST(LoopComments, RulesOfTheTable) {
    constexpr int64_t Total = 500000;
    struct Case {
        std::vector<std::string_view> comments;
        FileLoopArea expected;
    };
    const std::vector<Case> cases = {
        {{"LOOPSTART=44100", "LOOPLENGTH=88200"}, {44100, 132300}},
        {{"LOOPLENGTH=88200"}, {0, 88200}},
        {{"LOOPSTART=44100"}, {44100, Total}},
        {{"LOOPSTART= 100"}, {100, Total}},
        {{"LOOPSTART=1", "LOOPSTART=200"}, {200, Total}},
        {{"LOOPSTART=100", "LOOPLENGTH=-5"}, {100, Total}},
        {{"LOOPSTART=-3", "LOOPLENGTH=50"}, {0, 50}},
        {{"LOOPSTART=-3", "LOOPLENGTH=0"}, {-1, -1}},
        {{"loopstart=5", "LOOPSTART"}, {-1, -1}},
        {{}, {-1, -1}},
        {{"LOOPSTART=+7x"}, {7, Total}},
    };
    for (const Case& c : cases) {
        const FileLoopArea got = platform::LoopAreaFromComments(c.comments, Total);
        EXPECT_EQ(got.start, c.expected.start) << (c.comments.empty() ? "" : c.comments[0]);
        EXPECT_EQ(got.end, c.expected.end) << (c.comments.empty() ? "" : c.comments[0]);
    }
}

} // namespace
