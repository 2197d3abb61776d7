#pragma once
// The game-state loop and its reset pass. GameState 1 plays the map scene, 0 rebuilds the whole
// game state from the data files (the reset pass, also run once at start), -1 ends the run.

#include "shell/app_state.h"

#include <cstdint>

class MapScene;

// A fresh AppState: the defaults of its fields.
AppState ConstructAppState();

// Runs the reset pass and then the scene of the current state until the state becomes -1 or the
// window is to close. databasesLoaded says that start-up has just loaded the databases, so the
// first pass of a run that is not test play does not read them again; it is false afterwards.
void RunGameStateLoop(MapScene& scene, bool& databasesLoaded);

// Rebuilds every state record from the data files and ends with GameState 1. False when the
// common events could not be read and the run was ended (a test's services may return from
// ShutdownGame).
bool ResetPass(MapScene& scene, bool& databasesLoaded);

// The scene routines of the scene table: state 0 does nothing, state 1 runs the frame loop.
int32_t RunEmptyScene(MapScene& scene);
int32_t RunMapScene(MapScene& scene);

// Takes down the main context, the map events with their parallel pages and the parallel common
// events. The old game's contexts are taken down before anything of the new game is read (the
// reset pass) or of the data is read again (the test-play reload): a text entry that one of them
// waits in would stay open in the kit and take the new game's typing, and closing it writes its
// text back into its target, which must still be the old game's cell.
void TakeDownRunningContexts();

// Reloads the window graphics of the scene.
void ResetMapScene(MapScene& scene);
