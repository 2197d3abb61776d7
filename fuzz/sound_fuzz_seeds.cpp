// zeft-sound-fuzz-seeds DIR: writes the sound fuzz target's seed corpus into DIR: a WAV with loop
// tags, an Ogg Vorbis file with loop comments, an MP3 and a MIDI file.

#include "platform/sound_files.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

namespace {

void WriteSeed(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WriteSoundSeeds(const std::filesystem::path& folder) {
    using namespace sound_files;
    const std::vector<float> tone = Sine(440, 8000, 800);
    WriteSeed(folder / "sound_wav",
              Wav16(ToPcm16(tone), 1, 8000, {{"LIST", "LOOPSTART=100 LOOPLENGTH=500"}}));
    WriteSeed(folder / "sound_vorbis", VorbisFile(tone, 8000, {"LOOPSTART=100", "LOOPLENGTH=500"}));
    WriteSeed(folder / "sound_mp3", Mp3File(Sine(440, 8000, 1600), 8000));
    WriteSeed(folder / "sound_midi", MidiFile(3, 400000));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeft-sound-fuzz-seeds DIR\n");
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        WriteSoundSeeds(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeft-sound-fuzz-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
