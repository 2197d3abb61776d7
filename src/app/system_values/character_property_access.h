#pragma once
// The properties of the map events, the player and the party that events read and write through
// the variable identifiers 9,100,000 - 9,189,999: position in tiles and half tiles, height, shadow
// number, direction, pixel offsets within the cell and the graphic file: the answers to the
// variable store's asks. A character is named by its reference number (0 and up a map event of
// the current map, -2 the player, -3 to -7 party members 1 to 5); each returns false, changing
// nothing, when it does not exist.

#include <cstdint>
#include <string>

bool ReadCharacterNumber(int32_t reference, int32_t property, int32_t& value);
bool WriteCharacterNumber(int32_t reference, int32_t property, int32_t value);
bool ReadCharacterGraphic(int32_t reference, std::string& file);
bool WriteCharacterGraphic(int32_t reference, const std::string& file);
