#pragma once
// What loading a save into the live game asks of the application: letting go of the drawn scene
// before the live records are reset, and applying the loaded state's screen settings after.

#include "save/upcalls.h"

// The answers, for the application to install as the save floor's upcalls.
SaveUpcalls LoadedGameSceneUpcalls();
