#pragma once
// The active game state's element of a save, written after the map element: a fixed head of 183
// bytes, then texts, lists and values in a fixed order, each present in files from the version
// that brought it. Not stored: the main interpreter, the second fraction, the frame rate, the
// status counter, map drawing, the key wait, the tile graphics lists, the font text and list, the
// effect screen and the captures. Main thread only.

#include "save/save_read_target.h"

struct ActiveGameState;
struct SaveStream;

// Writes the element, or only counts its bytes in the measuring pass. The current music and
// ambient sound are written as -3 when they are not below their list's size less its 10 spare
// entries.
void WriteActiveGameStateToSave(SaveStream& stream, const ActiveGameState& record);

// Reads the element into the record. The game speed and the frame-skip setting are skipped (the
// player's setting stays); fields the file's version lacks keep their values. Unless the record
// is only checked, reading the mouse cursor flag shows or hides the cursor at once and a stored
// language other than -1 becomes the runtime's; in the live game a filter that was on gets its
// effect screen when a main screen exists. False with `underrun` set at the first field that does
// not fit, or at a list count that the bytes left cannot hold; what was read before keeps its new
// values.
bool ReadActiveGameStateFromSave(SaveStream& stream, ActiveGameState& record,
                                 SaveReadTarget target);
