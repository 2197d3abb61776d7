// Stand-ins for the save elements of the map, the active game state, the player, the pictures and
// the Variable database until their serializers are built: the writers add nothing, the readers
// take only the counts the body needs and refuse any element they cannot read.
#include "save/save_parts.h"

bool WriteGameMapToSave(SaveStream&, const GameMap&) {
    return true;
}

bool RestoreGameMapFromSave(SaveStream&, GameMap&, bool) {
    return true;
}

bool WriteActiveGameStateToSave(SaveStream&, const ActiveGameState&) {
    return true;
}

bool ReadActiveGameStateFromSave(SaveStream&, ActiveGameState&) {
    return true;
}

bool WritePlayerToSave(SaveStream&, const Game_Player&) {
    return true;
}

bool ReadPlayerFromSave(SaveStream&, Game_Player&) {
    return true;
}

bool WritePictureToSave(SaveStream&, const Picture&) {
    return true;
}

bool ReadPictureListFromSave(SaveStream& stream, PictureList& pictures, bool) {
    uint16_t count = 0;
    if (!stream.GetU16(count)) {
        return false;
    }
    pictures.pictures.clear();
    return count == 0;
}

bool WriteDatabaseTypeData(SaveStream&, const DatabaseTypeData&) {
    return true;
}

bool ReadVariableDatabaseFromSave(SaveStream& stream, Database& database) {
    uint8_t marker = 0;
    int32_t count = 0;
    if (!stream.GetU8(marker) || !stream.GetI32(count)) {
        return false;
    }
    database.types.clear();
    return count == 0;
}
