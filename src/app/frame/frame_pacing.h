#pragma once
// Frame pacing of the map scene: how long each frame waits and whether it is drawn. At 54 frames
// a second or more a frame sleeps to 16 ms after its start and then spins to 16.65 ms; below that
// the frames average over three and drop drawing (never updating) while they are late.

#include "platform/os/timers.h"

#include <array>
#include <cstdint>
#include <functional>

// The pacing members of the map scene.
struct FramePacing {
    // The pacing decided to draw this frame.
    bool DrawThisFrame = false;
    // Grows by the game-speed factor each frame; drawing needs 1.0 or more; drawing resets it.
    float DrawAccumulator = 0.0f;
    int64_t FrameStartMs = 0;
    int32_t FrameTargetMs = 16;
    int32_t NormalFrameMs = 16;
    int32_t ThreeFrameMs = 49;
    // Measured lengths of the last three frames, newest first.
    std::array<int32_t, 3> RecentFrameMs{16, 16, 16};
    int64_t FrameStartUs = 0;
    // A picture was drawn and waits to be presented.
    bool FlipPending = false;
};

// Persist from frame to frame while the frame loop runs.
struct PacingLocals {
    int32_t PacingLateness = 0; // ms
    int32_t LateFrameCount = 0;
};

struct FrameTargets {
    int32_t normalMs = 17;
    int32_t threeFramesMs = 50;
};

// floor(frameStep × 16.6 + 0.5) and floor(frameStep × 16.6 × 3 + 0.5).
FrameTargets FrameTargetsFor(int32_t frameStep);

// The frames a second at and above which the precise branch paces.
constexpr int32_t PrecisePacingFramesPerSecond = 54;
// The precise branch spins until this many microseconds have passed since the frame start.
constexpr int64_t PreciseFrameMicroseconds = 16650;

// At the loop's start: the targets of the frame step, the recent lengths and fresh locals.
void SetFrameTargets(FramePacing& pacing, PacingLocals& locals, int32_t frameStep);

// Waits for the frame's turn and decides DrawThisFrame. framesPerSecond is the value of the last
// second; processMessages runs on every turn of the spin and says whether the application is to
// quit (the spin then ends). pacingCarry is the AppState's PacingCarry.
void PaceFrame(FramePacing& pacing, PacingLocals& locals, int32_t framesPerSecond,
               float gameSpeedFactor, int32_t& pacingCarry, platform::Clock& clock,
               const std::function<bool()>& processMessages);

// The new frame starts now (milliseconds and microseconds of the same instant).
void BeginFrame(FramePacing& pacing, platform::Clock& clock);
