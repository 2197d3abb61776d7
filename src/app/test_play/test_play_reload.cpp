#include "app/test_play/test_play_reload.h"

#include "app/context.h"
#include "app/frame/game_loop.h"
#include "app/subsystem_services.h"
#include "data/common_events.h"
#include "data/database_files.h"
#include "sound/sound_manager.h"
#include "text/text_state.h"

namespace {

void ReloadCommonEventsAndNames(SceneServices services) {
    Context& context = ctx();
    InterpreterGlobals& interpreter = context.interpreter;
    interpreter.CommonEventNameIndex.clear();
    interpreter.InsertedCommonFiles.clear();
    if (context.commonEventList.empty()) {
        InitCommonEventList();
    }
    // As after a missing file, the reload goes on with what was read; a wrong version or end byte,
    // which the loader leaves to its caller, is reported as a damaged file.
    if (services.load.LoadCommonEvents(CommonEventFileName) < 0) {
        ShowDamagedCommonEventsBox(context.shell.DataFolder + CommonEventFileName);
    }
    for (size_t i = 0; i < context.commonEventList.size(); ++i) {
        const std::string& name = context.commonEventList[i].name;
        if (!name.empty()) {
            interpreter.CommonEventNameIndex[name] = static_cast<int32_t>(i);
        }
    }
}

} // namespace

void ReloadTestPlayData(SceneServices services) {
    Context& context = ctx();
    GameMap& map = context.gameMap;
    const int32_t cameraX = map.CameraX;
    const int32_t cameraY = map.CameraY;

    // A name entry that a context waits in writes into a database cell as it closes: into the cell
    // being left, not the one read again below. The current map's events come back with the map.
    TakeDownRunningContexts();
    // An image the author has added since is looked for again.
    ForgetMissingInlineImages();
    ReloadCommonEventsAndNames(services);
    context.activeGameState.parallax.PanoramaNumber = -1;
    services.load.LoadDatabases(true);
    services.load.IndexDatabaseNames();
    services.load.AccelerateCommonEvents();
    services.load.LoadTilesets();
    ResetSoundTables();

    services.update.SetupEventInterpreter(context.MainInterpreter, true);
    LinkDatabases();

    // Before the first map of a run there is nothing to load again: loading map -1 would end the
    // game as a map that cannot be read.
    if (map.CurrentMapId >= 0) {
        services.load.LoadMap(map.CurrentMapId);
        services.update.PlayMapSound();
    }
    map.CameraX = cameraX;
    map.CameraY = cameraY;
}
