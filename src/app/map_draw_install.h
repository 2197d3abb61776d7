#pragma once
// Installs the map draw links: the graphic cache and the running game's values that map drawing
// reads from the picture floor.

void InstallMapDrawLinks();
