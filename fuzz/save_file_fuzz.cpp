// libFuzzer target: outside bytes as a whole save file, read by the loader into the save cache.
// The seed bytes are cleared: the sum check of a scrambled file ends the run by design, and a
// plain file reaches every check before it. Nothing may read outside the file, allocate by an
// unchecked count, or keep the file's block after the load.

#include "data/archive/file_layer.h"
#include "data/database_files.h"
#include "data/game_data.h"
#include "save/save_loader.h"
#include "save/save_state.h"
#include "shell/shell_state.h"
#include "writer/database_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path& GameFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "zeft-save-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return fs::path(pattern);
    }();
    return folder;
}

void SetUpGame() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    shellState().shell.ExecutableFolder = GameFolder().string() + "/";
    shellState().shell.DataRoot = shellState().shell.ExecutableFolder + "Data/";
    // The Variable database's definitions, which a save's database part is read against; a game
    // without them ends its run, which is not what this target looks for.
    writer::WriteDatabaseFiles(GameFolder() / "Data", VariableDatabaseStem, Database());
    ConfineFilesToGameFolder(shellState().shell.ExecutableFolder);
    gameData().basicSettings.texts.assign(13, "");
    gameData().basicSettings.texts[0] = "ABC";
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(GameFolder(), ignored);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpGame();
    std::string file(reinterpret_cast<const char*>(data), size);
    for (size_t seed : {0u, 3u, 9u}) {
        if (seed < file.size()) {
            file[seed] = 0;
        }
    }
    const fs::path saveFolder = GameFolder() / "Save";
    std::error_code ignored;
    fs::remove_all(saveFolder, ignored);
    fs::create_directories(saveFolder);
    std::ofstream(saveFolder / "SaveData01.sav", std::ios::binary) << file;

    saveState().saveManager = SaveManager();
    LoadSaveFile(1, false, false, "Save/SaveData");
    if (!saveStream().buffer.empty() || saveStream().position != 0) {
        std::abort();
    }
    return 0;
}
