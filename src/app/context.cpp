#include "app/context.h"

#include "app/text_links.h"

#include "commands/commands.h"
#include "interpreter/event_location.h"
#include "map/interpreter_links.h"
#include "map/map_host_links.h"
#include "save/save_manager.h"
#include "shell/error_reporter.h"
#include "sound/sound_manager.h"
#include "text/fonts.h"

#include <memory>

namespace {

std::unique_ptr<Context>& OwnedContext() {
    static std::unique_ptr<Context> context;
    return context;
}

void InstallFloorRecords(Context& context) {
    liveShellState.Install(&context);
    liveGameData.Install(&context);
    liveVariablesState.Install(&context);
    liveInterpreterState.Install(&context);
    liveMapState.Install(&context);
    liveTextState.Install(&context);
    livePictureState.Install(&context);
    liveSoundState.Install(&context);
    liveSaveState.Install(&context);
}

// The answers that the lower floors ask of the higher ones, and the handlers of the commands that
// act on the subsystems. They hold no state of their own, so installing them again is harmless.
bool MainInterpreterRunsEvent() {
    return ctx().activeGameState.MainInterpreter.CommandList != nullptr;
}

FontRequests ActiveGameStateFontRequests() {
    ActiveGameState& state = ctx().activeGameState;
    return {&state.FontSlotNames, &state.FontText, &state.FontList, &state.FontThickness};
}

void InstallUpwardLinks() {
    InstallMapLinks();
    SetMapHostLinks({&MainInterpreterRunsEvent, &MessageOrChoiceWindowShown, &PlayChannelSound});
    InstallTextLinks();
    SetErrorReporterLinks({&FlushSaveWrites, &RunLoopPlaceNow, &DescribeEventLocation});
    SetFontStateLinks({&ActiveGameStateFontRequests});
    RegisterSubsystemCommands();
}

} // namespace

Context& CreateContext() {
    // The old context is destroyed with the fresh one already live, as for any other reset.
    std::unique_ptr<Context> fresh = std::make_unique<Context>();
    liveContext = fresh.get();
    InstallFloorRecords(*fresh);
    InstallUpwardLinks();
    OwnedContext() = std::move(fresh);
    return *liveContext;
}

void ResetContext() {
    CreateContext();
}
