#pragma once
// Process-wide values set by start-up and read by every subsystem.

#include <string>
#include <vector>

// Version of this runtime, major * 100 + minor; compared with the editor version in Game.dat.
constexpr int RuntimeVersion = ZEFT_RUNTIME_VERSION;

struct ShellGlobals {
    bool TestPlayMode = false;
    std::string CommandLine;
    // The words of CommandLine one by one, as a restart hands them to the program again.
    std::vector<std::string> CommandLineWords;
    // The game folder, with a trailing '/'. Every file is opened by a full path below it.
    std::string ExecutableFolder;
    std::string DataFolder = "Data/";
    std::string DataRoot;
    std::string ArchiveExtension = ".zeft";
    std::string SystemLanguageName;
    int TileSize = 32;
    int ScreenWidth = 640;
    int ScreenHeight = 480;
    int WindowScale = 1;
    int FrameStep = 1;
    // The program-wide frame-skip setting (0..2), read from and written to Game.ini.
    int FrameSkip = 0;
};
