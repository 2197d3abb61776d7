#pragma once
// The character element of a save: the fields of a Game_Character that a save keeps (the player,
// each party member and each map event), in a fixed order with version branches on the file's
// format version. Main thread only.

class Game_Character;
struct SaveStream;

// Writes the element in the layout of the current version, or only counts its bytes in the
// measuring pass.
void WriteCharacterToSave(SaveStream& stream, const Game_Character& character);

// Reads the element into the character: the cell places the drawn position on it (plus the pixel
// offsets from version 138), the graphic and the overlays go through SetCharacterGraphic and
// SetOverlayGraphic (an erased map event keeps its own), and fields the file's version lacks keep
// their values. False with `underrun` set at the first field that does not fit; the fields read
// before it keep their new values.
bool ReadCharacterFromSave(SaveStream& stream, Game_Character& character);
