#pragma once
// What the function keys of the shell ask of the game: the speed, the transfer, the caches that the
// return to the title empties and the message font size.

void InstallHotkeyLinks();
