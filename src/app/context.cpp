#include "app/context.h"

#include "app/upcalls.h"
#include "commands/commands.h"
#include "picture/picture_list.h"
#include "shell/error_reporter.h"
#include "text/font_glyphs.h"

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
    liveRunningGame.Install(&context);
    liveMapState.Install(&context);
    liveTextState.Install(&context);
    livePictureState.Install(&context);
    liveSoundState.Install(&context);
    liveSaveState.Install(&context);
    // The sound floor keeps no copy of the sound values saved with the game: it works on the live
    // active game state's.
    liveSavedSoundState.Install(&context.activeGameState.Sound);
    // Nor does the input sampling: it reads the live state's key configuration and switches.
    liveActiveGameStateInput.Install(&context.activeGameState.Input);
}

// The answers that the lower floors ask of the higher ones, and the handlers of the commands that
// act on the subsystems. They hold no state of their own, so installing them again is harmless.
void InstallUpwardLinks() {
    InstallUpcalls();
    UseFontCacheGlyphs();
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
