#pragma once
// The game data floor's part of the long-lived state: Game.dat's settings, the databases, the
// common events and the tilesets, and the reader's cursor.

#include "data/common_events.h"
#include "data/data_file_cursor.h"
#include "data/database.h"
#include "data/download.h"
#include "data/game_basic_settings.h"
#include "data/tilesets.h"
#include "shell/live_record.h"

#include <array>
#include <cstdint>

struct GameData {
    GameBasicSettings basicSettings;
    DataFileCursor dataFileCursor;

    Database SystemDatabase = DatabaseOfKind(SystemDatabaseKind);
    Database UserDatabase = DatabaseOfKind(UserDatabaseKind);
    Database VariableDatabase = DatabaseOfKind(VariableDatabaseKind);
    // Indexed by VariableNameIndex, SystemNameIndex and UserNameIndex.
    std::array<DatabaseNameIndex, 3> databaseNameIndex;
    VariableDatabaseLayout variableDatabaseLayout;
    // The version byte of the last database .dat file read; it chooses the .project layout.
    int32_t DatabaseFileVersion = 0xC1;
    // Raised by every report of the database readers and writers; the run loop clears it.
    int32_t DatabaseReadErrorFlag = 0;

    // One default record (id 0) until BasicData/CommonEvent.dat has been read.
    CommonEventList commonEventList = CommonEventList(1);
    // The tilesets of BasicData/TileSetData.dat, indexed by tileset number; one default tileset
    // until the file has been read.
    TilesetList tilesetList = TilesetList(1);

    // The one HTTP transfer; a reset pass leaves it running.
    DownloadState download;
};

inline LiveRecord<GameData> liveGameData;
inline GameData& gameData() {
    return liveGameData.Get();
}
