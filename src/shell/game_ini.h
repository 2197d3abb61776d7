#pragma once
// Game.ini beside the game: the player's settings for this machine.

#include <string>

// The program-wide settings of Game.ini. Start and FrameSkip are handed to the caller of
// ReadGameIni instead (FrameSkip lives in the shell's globals as the live frame-skip setting).
struct GameIniSettings {
    int SoftModeFlag = 0;
    int WindowModeFlag = 1;
    int SEandBGM = 3;
    std::string Proxy;
    std::string ProxyPort;
    int ScreenShotFlag = 1;
    int F12_Reset = 1;
    int Display_Number = 0;
    int Old_DirectX_Use = 0;
    int ClipBoard_Use = 1;
    int MainText_to_ClipBoard = 0;
    int SelectedText_to_ClipBoard_F2 = 0;
};

struct GameIniReadResult {
    int start = 0;
    int softMode = 0;
    int windowMode = 1;
    int soundSwitch = 3;
    int frameSkip = 0;
};

// Reads ExecutableFolder + "Game.ini" into ctx().gameIni; a missing or empty file gives the
// defaults. Always succeeds.
GameIniReadResult ReadGameIni();

// Rewrites Game.ini whole with the given start flag and frame-skip value and the current settings
// (through a temporary file and a rename, so a failed write leaves the old file). False, after a
// message box, when it cannot be written.
bool WriteGameIni(int start, int frameSkip);
