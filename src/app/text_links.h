#pragma once
// The text floor's answer to the map's question whether a message or choice window is on screen.

// Whether the message or the choice window is on screen (the map's movement asks).
bool MessageOrChoiceWindowShown();
