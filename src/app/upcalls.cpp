#include "app/upcalls.h"

#include "app/context.h"
#include "app/loaded_game_scene.h"
#include "app/startup.h"
#include "app/text_links.h"
#include "commands/upcalls.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/event_location.h"
#include "interpreter/upcalls.h"
#include "map/interpreter_links.h"
#include "map/upcalls.h"
#include "picture/window_shape.h"
#include "save/save_manager.h"
#include "shell/upcalls.h"
#include "sound/sound_manager.h"
#include "text/pending_message.h"
#include "text/upcalls.h"

namespace {

void DrawWindowFrame(platform::Renderer& renderer, const std::array<int32_t, 9>& cells,
                     int32_t cellWidth, int32_t cellHeight, int32_t left, int32_t top,
                     int32_t right, int32_t bottom, int32_t scale) {
    WindowShape frame;
    frame.kind = ShapeKind::WindowFrame;
    frame.cells = cells;
    frame.cellWidth = cellWidth;
    frame.cellHeight = cellHeight;
    ShapeRect rect;
    rect.left = left;
    rect.right = right;
    rect.top = top;
    rect.bottom = bottom;
    DrawWindowShape(renderer, frame, rect, scale);
}

bool LiveTransitionWaitsForCapture() {
    return TransitionWaitsForItsCapture(ctx().screenTransition);
}

int32_t MessageFontSize() {
    return ctx().activeGameState.message.TextSize;
}

InterpreterUpcalls InterpreterAnswers() {
    InterpreterUpcalls upcalls = MapInterpreterUpcalls();
    upcalls.transitionWaitsForCapture = &LiveTransitionWaitsForCapture;
    upcalls.contextRemoved = &ForgetMessageWaiter;
    return upcalls;
}

} // namespace

void InstallUpcalls() {
    InstallShellUpcalls({&FlushSaveWrites, &RunLoopPlaceNow, &DescribeEventLocation,
                         &StopInterpreterThisFrame, &MessageFontSize});
    InstallInterpreterUpcalls(InterpreterAnswers());
    InstallMapUpcalls(
        {&MessageOrChoiceWindowShown, &PlayChannelSound, &PlaySoundFile, &ApplyListVolume});
    InstallTextUpcalls({&PlaySoundEffect, &DrawWindowFrame});
    InstallSaveUpcalls(LoadedGameSceneUpcalls());
    InstallCommandsUpcalls({&RestartGame});
}
