/*
 * Runs the map scene. The constructor builds the sprites and window graphics and registers the
 * scene's windows in the global context, and the destructor unregisters whatever still points into
 * the scene. RunMapSceneLoop turns once per frame: it paces the frame or steps a fixed clock, then
 * presents the previous picture and samples input. It then ends a finished replay, updates the
 * frame, handles hotkeys and counts frames. The loop returns as soon as the window closes or
 * GameState leaves 1. SetFrameSkip and CountFrames keep the speed factor, frame rate and play time
 * in the active game state.
 */
#include "app/frame/map_scene.h"

#include "app/context.h"
#include "app/frame/frame_update.h"
#include "app/frame/game_loop.h"
#include "app/test_aids/test_aids.h"
#include "shell/input_state.h"
#include "shell/wrapping_arithmetic.h"
#include "sound/midi_player.h"

#include <algorithm>

namespace {

// Game speed for frame-skip modes 0, 1 and 2, read by SetFrameSkip.
constexpr float kSpeedFactors[3] = {1.0f, 0.5f, 0.25f};

void ShiftUpdateTimings(int64_t nowUs) {
    auto& update = ctx().appState.FrameTimings.update;
    // Moves every timing one slot up and drops the last one, so update[0] can take the new start
    // time; UpdateMapSceneFrame later turns that start into a duration.
    std::copy_backward(update.begin(), update.end() - 1, update.end());
    update[0] = nowUs;
}

// The scene leaves state 1: its windows close and the sound effects stop.
void LeavePlay(MapScene& scene) {
    scene.services.update.CloseMessageWindow();
    scene.services.update.CloseChoiceWindow();
    MidiStop();
    scene.services.sound.StopSoundEffects(0);
    scene.services.sound.FreeIdleSounds(1);
}

// A replay whose end was asked for (or reached) in the turn before stops, back to the title.
bool EndReplayIfAsked(MapScene& scene) {
    Context& context = ctx();
    if (!context.ReplayPlaying || !context.ReplayEnded) {
        return false;
    }
    context.ReplayPlaying = false;
    context.ReplayEnded = false;
    // GameState 0 makes the game-state loop run the reset pass.
    context.appState.GameState = 0;
    scene.services.update.CloseMessageWindow();
    scene.services.update.CloseChoiceWindow();
    return true;
}

// During a replay the player's own keys steer it: decide runs it fast (faster with sub), cancel
// ends it. Only the catch-up pacing reads the shorter frame.
void SteerReplay(FramePacing& pacing) {
    Context& context = ctx();
    const InputState& input = context.input;
    // The target goes back to normal every turn, so fast play lasts only while decide is held.
    pacing.FrameTargetMs = pacing.NormalFrameMs;
    if (!context.ReplayPlaying) {
        return;
    }
    if (input.physicalDecideHeld != 0) {
        pacing.FrameTargetMs = input.physicalSubHeld != 0 ? 1 : 5;
    }
    if (input.physicalCancelHeld != 0) {
        context.ReplayEnded = true;
    }
}

} // namespace

MapScene::MapScene(SceneServices serviceCalls, platform::Clock& sceneClock)
    : services(serviceCalls), clock(sceneClock) {
    RebuildCharacterSprites(*this);
    services.load.LoadMessageWindowGraphics(messageWindow);
    services.load.LoadChoiceWindowGraphics(choiceWindow);
    // The accumulator starts at the game speed here, and RunMapSceneLoop resets it to 0 when it
    // starts.
    pacing.DrawAccumulator = ctx().activeGameState.time.GameSpeedFactor;
    ctx().messageWindow = &messageWindow;
    ctx().choiceWindow = &choiceWindow;
    SceneTable = {RunEmptyScene, RunMapScene};
}

MapScene::~MapScene() {
    services.load.FreeChoiceWindowGraphics(choiceWindow);
    messageWindow.DestroyMessageWindow();
    Context& context = ctx();
    if (context.messageWindow == &messageWindow) {
        context.messageWindow = nullptr;
    }
    if (context.choiceWindow == &choiceWindow) {
        context.choiceWindow = nullptr;
    }
    if (context.scenePanorama == &panorama) {
        context.scenePanorama = nullptr;
    }
    if (context.sceneFog == &fog) {
        context.sceneFog = nullptr;
    }
    // The list is cleared only when this scene's player sprite heads it, where
    // RebuildCharacterSprites places it.
    if (!context.sceneSprites.empty() && context.sceneSprites.front() == &PlayerSprite) {
        context.sceneSprites.clear();
    }
}

void RunMapSceneLoop(MapScene& scene) {
    SceneServices services = scene.services;
    FramePacing& pacing = scene.pacing;
    pacing.DrawAccumulator = 0.0f;
    pacing.FrameStartMs = scene.clock.NowMilliseconds();
    RebuildCharacterSprites(scene);
    PacingLocals locals;
    SetFrameTargets(pacing, locals, ctx().shell.FrameStep);
    services.window.ProcessWindowMessages();
    RetrustPadHat();
    services.window.ProcessWindowMessages();

    // Lets PaceFrame process window messages through the scene's services.
    const auto processMessages = [&services] { return services.window.ProcessWindowMessages(); };
    while (true) {
        if (services.window.ProcessWindowMessages()) {
            return;
        }
        const ActiveGameState& state = ctx().activeGameState;
        // When a fixed frame clock is asked for, it replaces real-time pacing and every frame is
        // drawn.
        if (FixedFrameClockAsked()) {
            StepFixedFrameClock();
            pacing.DrawThisFrame = true;
        } else {
            PaceFrame(pacing, locals, state.time.FramesPerSecond, state.time.GameSpeedFactor,
                      ctx().appState.PacingCarry, scene.clock, processMessages);
        }
        if (DrawEveryFrameAsked()) {
            pacing.DrawThisFrame = true;
        }

        BeginFrame(pacing, scene.clock);
        // The picture drawn in the previous turn is presented only now, after pacing.
        if (pacing.FlipPending) {
            services.window.PresentScreen();
        }
        ctx().appState.InputFrameCounter = 0;
        services.window.UpdateInput();
        // Checked after input is read, so a cancel that SteerReplay saw in the previous turn ends
        // the scene here, before any update.
        if (EndReplayIfAsked(scene)) {
            return;
        }

        ShiftUpdateTimings(scene.clock.NowMicroseconds());
        UpdateMapSceneFrame(scene);
        // GameState -1 returns without LeavePlay; any other state but 1 closes the windows and
        // stops the sounds first.
        if (ctx().appState.GameState == -1) {
            return;
        }
        services.window.HandleHotkeys();
        CountFrames(true, scene.clock.NowMilliseconds());

        if (ctx().appState.GameState != 1) {
            LeavePlay(scene);
            return;
        }
        SteerReplay(pacing);
    }
}

void SetFrameSkip(int32_t mode) {
    // Example: mode 5 becomes 2, which gives speed factor 0.25; the mode is stored in both the
    // game state and the shell.
    mode = std::clamp(mode, 0, 2);
    ActiveGameState& state = ctx().activeGameState;
    state.time.FrameSkipMode = mode;
    ctx().shell.FrameSkip = mode;
    state.time.GameSpeedFactor = kSpeedFactors[mode];
}

void CountFrames(bool count, int64_t nowMs) {
    Context& context = ctx();
    FrameCounting& counting = context.run.frameCounting;
    ActiveGameState& state = context.activeGameState;
    if (!counting.started) {
        counting.started = true;
        counting.windowStartMs = nowMs;
        counting.secondStartMs = nowMs;
    }
    if (count) {
        ++counting.frames;
        // Frames are counted in two alternating half-second slots, and their sum is the frame rate
        // over about the last second.
        if (nowMs - counting.windowStartMs >= 500) {
            counting.slots[counting.nextSlot] = counting.frames;
            counting.nextSlot = 1 - counting.nextSlot;
            counting.frames = 0;
            counting.windowStartMs = nowMs;
        }
    }
    if (nowMs - counting.secondStartMs >= 1000) {
        // Only whole seconds are counted. Example: 2,350 ms since the second start adds 2 seconds
        // and moves the start on by 2,000 ms, which leaves 350 as PlayTimeMilliseconds.
        const int64_t seconds = (nowMs - counting.secondStartMs) / 1000;
        // Events may set the play time to any number (system value 29): it wraps.
        state.time.PlayTimeSeconds =
            wrapping::Sum(state.time.PlayTimeSeconds, static_cast<int32_t>(seconds));
        counting.secondStartMs += seconds * 1000;
    }
    state.time.PlayTimeMilliseconds = static_cast<int32_t>(nowMs - counting.secondStartMs);
    context.appState.PlayTimeStamp = counting.secondStartMs;
    state.time.FramesPerSecond = counting.slots[0] + counting.slots[1];
}

void CountFrames(bool count) {
    CountFrames(count, platform::GetMillisecondCount());
}
