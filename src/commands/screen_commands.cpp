/*
 * Handles the event commands that drive the screen: transition setup, preparing and running a
 * transition, shaking, tone and flash changes, and freezing or unfreezing the live scene. The
 * handlers share runningGame().screenTransition and activeGameState.screen. PrepareTransition
 * captures the current screen into OldScreenImage and sets ScreenHold. ExecuteTransition takes
 * that capture itself when none is held, then starts the transition. A handler returns Again to be
 * run once more while a message window is busy or a transition is still running.
 * RegisterScreenCommands binds each handler to its command code.
 */
#include "commands/commands.h"
#include "game/running_game.h"
#include "interpreter/command_table.h"
#include "interpreter/operands.h"
#include "map/map_state.h"
#include "picture/screen_transition.h"
#include "platform/gl/renderer.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

#include <array>

namespace {

// Argument 2 packs the time in its low 16 bits and the flag in bit 16: 0x1001E gives time 30 and
// flag 1. With a fourth argument only the time moves to an operand; the flag is still read from
// argument 2.
CommandResult SetTransition(EventInterpreter& context, EventCommand& command) {
    ActiveGameState& state = runningGame().activeGameState;
    const std::vector<int32_t>& arguments = command.arguments;
    state.screen.TransitionImage = arguments[1];
    // Lists of newer data carry the time as an operand of its own.
    state.screen.TransitionTime =
        arguments.size() >= 4 ? ResolveOperand(context, arguments[3]) : arguments[2] & 0xFFFF;
    state.screen.TransitionFlag = (arguments[2] >> 16) & 1;
    // The values are kept in the game state and also handed, with the renderer, to the transition
    // state that draws them.
    SetTransitionImage(runningGame().screenTransition, MainRenderer(), state.screen.TransitionImage,
                       state.screen.TransitionTime, state.screen.TransitionFlag != 0);
    return CommandResult::Finished;
}

// Without a window there is no screen to keep: the capture is skipped, the state still changes.
void CaptureWholeScreen(int32_t image) {
    if (platform::Renderer* renderer = MainRenderer()) {
        const ShellGlobals& shell = shellState().shell;
        renderer->CopyDrawTargetToImage(0, 0, shell.ScreenWidth, shell.ScreenHeight, image);
    }
}

CommandResult PrepareTransition() {
    ScreenTransitionState& transition = runningGame().screenTransition;
    // Waits without side effects: nothing is held or captured until the window is idle and no
    // transition runs.
    if (runningGame().WindowBusy != 0 || transition.TransitionActive != 0) {
        return CommandResult::Again;
    }
    transition.ScreenHold = 1;
    CaptureWholeScreen(transition.OldScreenImage);
    return CommandResult::Finished;
}

CommandResult ExecuteTransition() {
    ScreenTransitionState& transition = runningGame().screenTransition;
    // A message or choice window on screen is not captured: the transition begins without it.
    if (transition.ScreenHold == 0 && runningGame().WindowBusy == 0) {
        // The wait comes before the capture, so a running transition is not frozen into the
        // captured image.
        if (transition.TransitionActive != 0) {
            return CommandResult::Again;
        }
        transition.ScreenHold = 1;
        CaptureWholeScreen(transition.OldScreenImage);
    }
    // Also covers the case where a capture is already held by an earlier Prepare or a busy window
    // skipped the capture: the start still waits for a running transition to end.
    if (transition.TransitionActive != 0) {
        return CommandResult::Again;
    }
    StartScreenTransition(transition, MainRenderer());
    return CommandResult::Finished;
}

// Argument 1 is passed as written, while argument 2 is resolved as an operand.
CommandResult ShakeScreen(EventInterpreter& context, EventCommand& command) {
    mapState().gameMap.StartShake(command.arguments[1],
                                  ResolveOperand(context, command.arguments[2]));
    return CommandResult::Finished;
}

// A percentage (100 unchanged) as a tone component: -255 to 255 for 0 to 200 percent.
int16_t ToneComponent(int32_t percent) {
    // The arithmetic is done in 64 bits before narrowing. 50 percent gives (50 - 100) * 255 / 100
    // = -127, with the division truncating toward zero; 200 percent gives 255.
    return static_cast<int16_t>((static_cast<int64_t>(percent) - 100) * 255 / 100);
}

CommandResult ChangeScreenTone(EventInterpreter& context, EventCommand& command) {
    ActiveGameState& state = runningGame().activeGameState;
    const std::vector<int32_t>& args = command.arguments;
    const int32_t option = args[1];
    const int16_t time = static_cast<int16_t>(ResolveOperand(context, args[2]));
    // The option packs red, green and blue percents in bytes 0 to 2, and bit 24 chooses a flash
    // instead of a tone.
    std::array<int32_t, 3> percents{option & 0xFF, (option >> 8) & 0xFF, (option >> 16) & 0xFF};
    // Newer lists give each percent as an operand in arguments 3 to 5; an operand the list lacks
    // counts as 0 percent.
    if (args.size() >= 4) {
        for (size_t i = 0; i < percents.size(); ++i) {
            percents[i] = i + 3 < args.size() ? ResolveOperand(context, args[i + 3]) : 0;
        }
    }
    // One frame more than the time asked, so a time of 0 still lasts 1 frame and a time of 20
    // lasts 21.
    const int16_t frames = static_cast<int16_t>(time + 1);
    if ((option & (1 << 24)) == 0) {
        // The fade starts from the tone now shown, so a change made during another fade carries on
        // from where that fade had reached.
        state.screen.ToneStart = state.screen.ToneNow;
        for (size_t i = 0; i < percents.size(); ++i) {
            state.screen.ToneTarget[i] = ToneComponent(percents[i]);
        }
        state.screen.ToneTimeLeft = frames;
        state.screen.ToneDuration = frames;
    } else {
        for (size_t i = 0; i < percents.size(); ++i) {
            // A flash colour is shifted into 0 to 510: 100 percent becomes 255 and 0 percent
            // becomes 0.
            state.screen.FlashColour[i] = static_cast<int16_t>(ToneComponent(percents[i]) + 255);
        }
        state.screen.FlashTimeLeft = frames;
        state.screen.FlashDuration = frames;
    }
    return CommandResult::Finished;
}

// Freezing (0) captures the screen into FrozenScreenImage; unfreezing only turns the map display
// back on and takes no capture.
CommandResult SetLiveScene(int32_t live) {
    runningGame().activeGameState.screen.MapDisplayOn = live;
    if (live == 0) {
        CaptureWholeScreen(runningGame().screenTransition.FrozenScreenImage);
    }
    return CommandResult::Finished;
}

} // namespace

// A capture held from before the load went with the screens the load made anew; the game screen
// still shows what was captured, since nothing is drawn while a capture is held, so it is taken
// again.
void StartTransitionAfterLoad() {
    ScreenTransitionState& transition = runningGame().screenTransition;
    transition.ScreenHold = 1;
    CaptureWholeScreen(transition.OldScreenImage);
    // Unlike ExecuteTransition, this starts at once, without waiting for a window or for a running
    // transition.
    StartScreenTransition(transition, MainRenderer());
}

// The prepare, execute, freeze and unfreeze commands take no arguments, so lambdas drop the
// interpreter and command and call the plain handlers.
void RegisterScreenCommands() {
    RegisterCommand(CommandCode::TransitionSettingCommand, &SetTransition, 3);
    RegisterCommand(CommandCode::TransitionPrepareCommand,
                    [](EventInterpreter&, EventCommand&) { return PrepareTransition(); });
    RegisterCommand(CommandCode::TransitionExecuteCommand,
                    [](EventInterpreter&, EventCommand&) { return ExecuteTransition(); });
    RegisterCommand(CommandCode::ShakeScreenCommand, &ShakeScreen, 3);
    RegisterCommand(CommandCode::ScreenToneCommand, &ChangeScreenTone, 3);
    RegisterCommand(CommandCode::FreezeScreenCommand,
                    [](EventInterpreter&, EventCommand&) { return SetLiveScene(0); });
    RegisterCommand(CommandCode::UnfreezeScreenCommand,
                    [](EventInterpreter&, EventCommand&) { return SetLiveScene(1); });
}
