#pragma once
// What the base services ask of the floors above them: the save records to write before a report,
// where the event interpreter stands, to stop it for a quit, the running game's message font
// size, what the function keys act on, and what the debug window shows and saves. The
// application installs the answers when it makes its context; until then there are no save
// records to write, the run loop stands at no event, nothing is stopped, the default font keeps
// its size after a report, the speed is the shell's own frame-skip setting, a key that asks a
// higher floor does nothing, and the debug window shows the log as it stands and saves nothing.

#include <cstdint>
#include <optional>
#include <string>

struct RunLoopPlace {
    int32_t mapEventId = -1;
    int32_t commonEventId = -1;
    int32_t line = 0;
};

struct ShellUpcalls {
    // Writes the cached save records (a report that asks for it comes first).
    void (*flushSaveWrites)() = nullptr;
    // Where the interpreter's run loop stands, for the debug log.
    RunLoopPlace (*runLoopPlace)() = nullptr;
    // The location text of the command now running.
    std::string (*eventLocation)() = nullptr;
    // Stops every interpreter context for the rest of the frame.
    void (*stopInterpreter)() = nullptr;
    // The running game's message font size, which the default font takes again once the player
    // has answered a report and after the test-play reload.
    int32_t (*messageFontSize)() = nullptr;

    // The function keys. The speed index (0..2) of the running game, and setting it with its game
    // speed and the program's frame-skip setting.
    int32_t (*speedIndex)() = nullptr;
    void (*setSpeedIndex)(int32_t index) = nullptr;
    // Stops a running HTTP transfer.
    void (*abortDownload)() = nullptr;
    // Before the return to the title: empties the graphic cache, the font cache and the picture
    // list with its images, and loads the icons again.
    void (*clearForTitle)() = nullptr;
    // F2: the highlighted choice or the text picture under the cursor onto the clipboard.
    void (*copyPointedText)() = nullptr;
    // Test play: the debug window, the picture and variable lists, and the reload of the edited
    // game data.
    void (*openDebugWindow)() = nullptr;
    void (*showPictureList)() = nullptr;
    void (*showVariableList)() = nullptr;
    void (*reloadTestPlayData)() = nullptr;

    // The debug window. The text with each backslash block of compiled text turned back into "\".
    std::string (*restoreBackslashes)(std::string text) = nullptr;
    // The save button's action: writes the log to DebugLog.txt and opens it.
    void (*saveDebugLog)() = nullptr;
};

void InstallShellUpcalls(const ShellUpcalls& upcalls);

void FlushPendingSaveWrites();
RunLoopPlace CurrentRunLoopPlace();
// The location text of the command now running, naming its map event or common event and line
// and the chain of its callers; empty until the interpreter is linked.
std::string FormatEventLocation();
void StopInterpreterForQuit();
// None while nothing is installed.
std::optional<int32_t> RunningMessageFontSize();

int32_t RunningSpeedIndex();
void SetRunningSpeedIndex(int32_t index);
void AbortRunningDownload();
void ClearCachesForTitle();
void CopyPointedText();
void OpenTestPlayDebugWindow();
void ShowTestPlayPictureList();
void ShowTestPlayVariableList();
// Whether the test-play reload is installed: without it F11 shows no notice either.
bool TestPlayReloadInstalled();
void ReloadTestPlayGameData();

std::string RestoreLogBackslashes(std::string text);
void SaveDebugLogFile();
