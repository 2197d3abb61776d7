#pragma once
// The properties of the map events, the player and the party that events read and write through
// the variable identifiers 9,100,000 - 9,189,999: position in tiles and half tiles, height, shadow
// number, direction, pixel offsets within the cell and the graphic file. This installs them into
// the variable store.
void InstallCharacterPropertyAccess();
