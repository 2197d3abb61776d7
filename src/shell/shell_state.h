#pragma once
// The base services' part of the long-lived state: the shell's globals, the application state,
// Game.ini, input and its replay, the random generator and the debug log.

#include "shell/app_state.h"
#include "shell/game_ini.h"
#include "shell/input_replay.h"
#include "shell/input_state.h"
#include "shell/live_record.h"
#include "shell/random_generator.h"
#include "shell/shell_globals.h"

#include <string>

namespace platform {
class InputDevice;
class TextEntryKit;
} // namespace platform
class WindowFrame;

struct ShellState {
    ShellGlobals shell;
    AppState appState;
    GameIniSettings gameIni;
    InputState input;
    // Where input samples come from; null means the SDL devices.
    platform::InputDevice* inputDevice = nullptr;
    // Where text-entry fields live; null means the SDL text input.
    platform::TextEntryKit* textEntryKit = nullptr;
    // The live replay: recorded while the game plays, or played back in place of the devices.
    InputReplay inputReplay;
    bool ReplayPlaying = false;
    bool ReplayEnded = false;
    RandomGenerator randomGenerator;
    // The game's text code (setting byte 17 of Game.dat, at least 1); LocaleNameOfTextCode gives
    // the locale of its legacy texts. Set by LoadGameDat.
    int32_t TextCodeIndex = 1;
    // The main window's title as last set; start-up opens the window with it.
    std::string windowTitle;

    // The test-play debug log, in the legacy code page of the game's texts; every writer appends
    // and sets DebugLogChanged, and refreshing the debug window clears it.
    std::string DebugLogText;
    bool DebugLogChanged = false;
    // Set while the test-play debug window is open; lines are logged only then.
    bool DebugWindowOpen = false;
    // Set at start-up in test play when "Game_PosErrorStop.txt" lies in the game folder: the
    // map-cell position warning stays silent.
    bool PositionErrorsOff = false;
    // The map-cell position warning is shown once per run.
    bool PositionErrorShown = false;
    // What the function keys change of the main window; null means the main window itself.
    WindowFrame* windowFrame = nullptr;
    // The main window's scale last asked for; maximising and full screen leave it as it was.
    double windowFrameScale = 1.0;
    // A Windows key was pressed: the full-screen window is set up again once it is active.
    bool WindowsKeyPending = false;
    // Set while a report waits for the player, which may be in the middle of an event command.
    bool ReportWaiting = false;
    // F11 in test play pressed while a report waited: the reload waits for the frame's hotkeys.
    bool TestPlayReloadAsked = false;
    // F12 asked for the title and its clearing is not served yet: inside a report's wait the run
    // only stops, and the clearing waits for the frame's hotkeys or the reset pass.
    bool TitleReturnAsked = false;
    // Set with GameState -1 when the run ends for game data that it could not read (and has
    // reported): the process then ends as a failure.
    bool RunFailed = false;
};

inline LiveRecord<ShellState> liveShellState;
inline ShellState& shellState() {
    return liveShellState.Get();
}
