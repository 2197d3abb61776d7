// zeft-demo DIR: writes a small game, made entirely by our own code, into DIR.

#include "shell/shell_globals.h"
#include "writer/game_dat_writer.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

// Editor version recorded in the demo's data: the runtime's own, so no newer-editor warning.
constexpr int16_t kEditorVersion = RuntimeVersion;

void WriteDemoGameDat(const std::filesystem::path& dataFolder) {
    writer::GameDatContents contents = writer::DefaultGameDatContents("Zeft Demo", kEditorVersion);
    // Tile size 32 with the derived screen of 20 by 15 tiles: 640 x 480.
    contents.header.utf8 = true;
    // The runtime's own messages in English.
    contents.settingBytes[20] = 1;
    writer::WriteFileBytes(dataFolder / "BasicData" / "Game.dat", writer::WriteGameDat(contents));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeft-demo DIR\n");
        return 2;
    }
    try {
        const std::filesystem::path gameFolder = argv[1];
        WriteDemoGameDat(gameFolder / "Data");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeft-demo: %s\n", error.what());
        return 1;
    }
    return 0;
}
