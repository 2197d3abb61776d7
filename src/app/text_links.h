#pragma once
// Installs the text floor's links to its siblings: the running game's values, the window images
// and frames (pictures), inline images (the graphic cache) and the window sounds.

void InstallTextLinks();
// Whether the message or the choice window is on screen (the map's movement asks).
bool MessageOrChoiceWindowShown();
