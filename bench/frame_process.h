#pragma once
// Programs run as their own processes for the frame benchmarks: zeft-game on the demo, and the
// floor program (zeft-floor-program) that shows a picture in one pass per frame. CPU time is the
// child's own (user and system) as the kernel counts it at its end.

#include <filesystem>
#include <optional>
#include <string>

// Whether the benchmarks were given an X display to run the programs on. It must be one where each
// swap shows the frame, as every player's does: SDL's off-screen driver shows none, and the
// software driver then draws a presented frame only when something later needs its pixels, so
// it draws several at once, each in the cache the one before warmed, or none at all.
bool DisplayGiven();

// The demo written by zeft-demo once per run of the benchmarks; empty when it failed.
std::filesystem::path WrittenDemo(bool withTitle);

struct ProcessCost {
    double cpuMsPerFrame = 0;
    double coreSecondsPerSecond = 0;
};

struct FrameCosts {
    ProcessCost game;
    ProcessCost floor;
    double drawCallsPerFrame = 0;
    double passesPerFrame = 0;
    double pixelsPerFrame = 0;

    void Add(const FrameCosts& other);
    FrameCosts Divided(int runs) const;
};

// The game on the demo folder with the input script, for setUpFrames and for setUpFrames +
// measuredFrames presented frames; the cost of the measured frames, and the floor program's on the
// picture presented last. Nullopt when a run failed (its standard error is passed on).
std::optional<FrameCosts> MeasureFrames(const std::filesystem::path& demo,
                                        const std::string& script, int setUpFrames,
                                        int measuredFrames);

// Milliseconds from exec to the first presented frame.
std::optional<double> MillisecondsToFirstPresent(const std::filesystem::path& demo);
std::optional<double> MillisecondsToFirstPresentOfEmptyProgram();

// Runs the floor program on a PAM picture for the frames; its CPU time from its first present
// until the driver finished drawing the last, and its wall time from the first present to the
// last.
struct FloorRun {
    double cpuSeconds = 0;
    double wallSeconds = 0;
};
std::optional<FloorRun> RunFloorProgram(const std::filesystem::path& picture, int frames);
