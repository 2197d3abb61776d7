#pragma once
// The player's element of a save: its character element, the five party members, the follow
// state and (from version 138) the slide history. Main thread only.

class Game_Player;
struct SaveStream;

// Writes the element, or only counts its bytes in the measuring pass.
void WritePlayerToSave(SaveStream& stream, const Game_Player& player);

// Reads the element into the player. The party takes the stored member count first; a count of
// more than the five members a party has is refused as damage (`underrun` set, false), as is a
// list count that the bytes left cannot hold. False with `underrun` set at the first field that
// does not fit; what was read before keeps its new values.
bool ReadPlayerFromSave(SaveStream& stream, Game_Player& player);
