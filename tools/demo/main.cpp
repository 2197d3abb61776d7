// zeft-demo DIR [--pack] [--no-title]: writes a small game, made entirely by our own code, into
// DIR; with --pack its data folder is packed into DIR/Data.zeft; with --no-title the game opens on
// its field instead of its title. --help (or -h) shows the usage.

#include "databases.h"
#include "demo_sound.h"
#include "maps_and_events.h"
#include "packed_game.h"
#include "shell/shell_globals.h"
#include "writer/game_dat_writer.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>

namespace {

// Editor version recorded in the demo's data: the runtime's own, so no newer-editor warning.
constexpr int16_t kEditorVersion = RuntimeVersion;

void WriteDemoGameDat(const std::filesystem::path& dataFolder) {
    writer::GameDatContents contents = writer::DefaultGameDatContents("Zeft Demo", kEditorVersion);
    // Tile size 32 with the derived screen of 20 by 15 tiles: 640 x 480.
    contents.header.utf8 = true;
    // The runtime's own messages in English.
    contents.settingBytes[20] = 1;
    // The cave's song is MIDI, played through the MIDI player.
    contents.settingBytes[3] = 1;
    // The demo's character sheets have four directions of three patterns, not eight directions.
    contents.settingBytes[1] = 4;
    // The player's character sheet.
    contents.texts[7] = "CharaChip/Hero.png";
    writer::WriteFileBytes(dataFolder / "BasicData" / "Game.dat", writer::WriteGameDat(contents));
}

constexpr const char* kUsage = "usage: zeft-demo DIR [--pack] [--no-title]\n"
                               "Writes the demo game into DIR.\n"
                               "  --pack      pack its data folder into DIR/Data.zeft\n"
                               "  --no-title  open on the field instead of the title\n";

bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h") {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (AsksForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A first word that looks like an option is a mistake, not a folder name ("./-x" names one);
    // an empty one names no folder, and would write the game into the current one.
    bool understood = argc >= 2 && argv[1][0] != '\0' && argv[1][0] != '-';
    bool pack = false;
    bool withTitle = true;
    for (int i = 2; i < argc; ++i) {
        const std::string_view option = argv[i];
        pack = pack || option == "--pack";
        withTitle = withTitle && option != "--no-title";
        understood = understood && (option == "--pack" || option == "--no-title");
    }
    if (!understood) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        // Packed, the whole game is written into a staging folder and packed from there.
        std::optional<StagingFolder> staging;
        if (pack) {
            staging.emplace();
        }
        const std::filesystem::path gameFolder = pack ? staging->Path() : argv[1];
        WriteDemoGameDat(gameFolder / "Data");
        WriteDemoMapsAndEvents(gameFolder / "Data", withTitle);
        WriteDemoDatabases(gameFolder / "Data", withTitle);
        WriteDemoSounds(gameFolder / "Data");
        if (pack) {
            WritePackedGame(gameFolder, argv[1]);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeft-demo: %s\n", error.what());
        return 1;
    }
    return 0;
}
