#pragma once
// Sets the text floor up to draw its glyphs through the font cache, and answers the map's question
// whether a message or choice window is on screen.

void InstallTextLinks();
// Whether the message or the choice window is on screen (the map's movement asks).
bool MessageOrChoiceWindowShown();
