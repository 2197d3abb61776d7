#pragma once
// What loading a save into the live game asks of the application: letting go of the drawn scene
// before the live records are reset, and applying the loaded state's screen settings after.
// Installed as the save floor's links when the context is made.

void InstallLoadedGameSceneLinks();
