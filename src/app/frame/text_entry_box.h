#pragma once
// The text-entry field drawn over the scene while an event waits for typed text, with the colours
// of the game's text colour table, the font kind of system value 42 and the place of system values
// 40 and 41.

struct EventInterpreter;

// Draws the field held by the context's innermost child (a called event runs there); nothing when
// that context holds none. Colours and font type are set again on every call.
void DrawTextEntryBox(EventInterpreter& context);
// The frame's text-entry boxes: the main context's, then the first parallel-page context of each
// map event, then the first context of each running parallel common event.
void DrawTextEntryBoxes();
