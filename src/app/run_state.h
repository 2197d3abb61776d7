#pragma once
// State of this run that start-up, the game-state loop and the frame loop own, beside the shell's
// globals: what start-up records for shutdown, the common-event name index and the frame counter.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct MonitorRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The frame counter and the play clock of CountFrames. The clocks start at its first call.
struct FrameCounting {
    bool started = false;
    int64_t windowStartMs = 0; // the current half-second window
    int64_t secondStartMs = 0; // the current second of play time
    int32_t frames = 0;        // frames counted in the current window
    int32_t slots[2] = {0, 0}; // frames of the last two windows
    int32_t nextSlot = 0;
};

// What the status line keeps between frames.
struct StatusLineMemory {
    bool started = false;
    // The information mode of the previous call; -1 forces the title to be rebuilt.
    int32_t previousMode = -1;
    // The scale warning: the window scale seen last, when the warning ends, the seconds it shows
    // (-1 none).
    double lastScale = 1.0;
    int64_t warningEndMs = 0;
    int32_t secondsShown = -1;
    bool warningShown = false;
    // The frames counted in the current second and the rate of the last whole one.
    int32_t frames = 0;
    int64_t secondStartMs = 0;
    int32_t frameRate = 0;
    // What the frame-rate title shows now.
    int32_t shownFrameRate = -1;
    int32_t shownInnerRate = -1;
    int32_t shownSpeed = -1;
    // The interpreter's command counter at the last five test-play title updates.
    int32_t commandCounts[5] = {0, 0, 0, 0, 0};
    int32_t nextCommandSlot = 0;
};

struct RunState {
    // The monitor that shows the game; the debug window is placed against its right edge.
    MonitorRect DebugMonitorRect;
    // Game.ini has been read: shutdown rewrites it only then, so that a start that failed before
    // does not store the defaults over the player's settings.
    bool GameIniRead = false;
    // The game's font files registered at start-up, below the game folder; removed at shutdown.
    std::vector<std::string> PrivateFontList;
    // Archive paths read whole into memory at start-up, released at shutdown.
    std::vector<std::string> PreloadedArchives;

    // How events read the clock: mode 1 breaks it down as UTC, any other as local time; the
    // offset in seconds is added to the current time first. Kept until the process ends.
    int32_t ClockMode = 0;
    int32_t ClockOffset = 0;

    // Copies of Game.dat setting bytes 18 (1: pictures and windows are drawn smoothed) and 19,
    // taken by each reset pass.
    int32_t DrawSmoothing = 0;
    int32_t RunWhileInactiveSetting = 0;

    FrameCounting frameCounting;
    StatusLineMemory statusLine;

    // The test-play overlays, kept for the whole run (a reset leaves them): the page at which the
    // picture list opens, and the offset subtracted from every x the variable list draws.
    int32_t PictureListPage = 0;
    int32_t VariableListOffset = 0;
};
