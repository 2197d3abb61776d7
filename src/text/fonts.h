#pragma once
// The game's fonts and inline icons. Fonts are not built yet.

// Picks the default font name by the game's language and fills empty font slots.
void ChooseDefaultFont();
// (Re)loads the inline icon images.
void LoadIcons();
