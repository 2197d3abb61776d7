// zeft-fuzz-seeds DIR: writes the seed corpus of the data-file fuzz target into DIR.

#include "writer/byte_writer.h"
#include "writer/game_dat_writer.h"
#include "writer/scrambled_file_writer.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

void WriteGameDatSeeds(const std::filesystem::path& folder) {
    writer::GameDatContents plain = writer::DefaultGameDatContents("Seed", 326);
    plain.scatteredText = "scattered";
    writer::WriteFileBytes(folder / "game_dat_plain", writer::WriteGameDat(plain));

    writer::GameDatContents scrambled = plain;
    scrambled.header = {{17, 99, 201}, false, true, -1};
    writer::WriteFileBytes(folder / "game_dat_scrambled", writer::WriteGameDat(scrambled));

    writer::GameDatContents legacy = plain;
    legacy.header.utf8 = false;
    legacy.texts[0] = "ゲーム";
    legacy.shorts[15] = 228;
    writer::WriteFileBytes(folder / "game_dat_legacy", writer::WriteGameDat(legacy));

    writer::GameDatContents shortened = plain;
    shortened.settingBytes.resize(18);
    shortened.texts.resize(3);
    shortened.shorts.resize(19);
    writer::WriteFileBytes(folder / "game_dat_short", writer::WriteGameDat(shortened));
}

// Field scripts after a header: 0 int32, 1 int16, 2 byte, 3 text, 5 count.
void WriteFieldSeeds(const std::filesystem::path& folder) {
    writer::ByteWriter body;
    body.Byte(1); // text code index
    body.Byte(0);
    body.Int32(7);
    body.Byte(3);
    body.Text("text");
    body.Byte(1);
    body.Int16(-2);
    body.Byte(5);
    body.Byte(3);
    body.Int32(2);
    writer::ScrambleOptions options;
    options.seeds = {3, 0, 5}; // seed byte 0 also picks the header kind
    for (int kind = 0; kind < 5; ++kind) {
        options.seeds[0] = static_cast<uint8_t>(kind + 5);
        options.utf8 = kind % 2 == 0;
        const auto file = writer::WriteScrambledFile(static_cast<ScrambledHeaderKind>(kind),
                                                     body.Data(), options);
        writer::WriteFileBytes(folder / ("fields_" + std::to_string(kind)), file);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeft-fuzz-seeds DIR\n");
        return 2;
    }
    try {
        WriteGameDatSeeds(argv[1]);
        WriteFieldSeeds(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeft-fuzz-seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
