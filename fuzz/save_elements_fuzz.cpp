// libFuzzer target: outside bytes through the readers of the save elements (map, character,
// player, active game state, move route, database type, picture list, replay) at any format
// version. Nothing may read past the bytes, allocate by an unchecked count, or report success with
// the stream's position beyond its size.

#include "game/active_game_state.h"
#include "map/game_map.h"
#include "map/player.h"
#include "picture/picture_list.h"
#include "platform/input/scripted_input_device.h"
#include "save/active_game_state_save.h"
#include "save/character_save.h"
#include "save/database_save.h"
#include "save/game_map_save.h"
#include "save/input_replay_save.h"
#include "save/move_route_save.h"
#include "save/picture_save.h"
#include "save/player_save.h"
#include "save/save_stream.h"
#include "shell/input_replay.h"
#include "shell/shell_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The oldest version the readers branch on, and how many follow it up to the newest.
constexpr int kOldestVersion = 90;
constexpr int kVersions = CurrentSaveFormatVersion - kOldestVersion + 1;

bool ReadElement(uint8_t element, SaveStream& stream) {
    switch (element % 8) {
    case 0: {
        GameMap map;
        return RestoreGameMapFromSave(stream, map, SaveReadTarget::CachedRecord);
    }
    case 1: {
        Game_Character character;
        return ReadCharacterFromSave(stream, character);
    }
    case 2: {
        Game_Player player;
        return ReadPlayerFromSave(stream, player);
    }
    case 3: {
        ActiveGameState state;
        return ReadActiveGameStateFromSave(stream, state, SaveReadTarget::CachedRecord);
    }
    case 4: {
        MoveRoute route;
        return ReadMoveRoute(stream, route);
    }
    case 5: {
        DatabaseTypeData type;
        return ReadDatabaseTypeData(stream, type);
    }
    case 6: {
        PictureList pictures;
        return ReadPictureListFromSave(stream, pictures, SaveReadTarget::CachedRecord);
    }
    default: {
        InputReplay replay;
        return ReadInputReplayFromSave(stream, replay);
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    // The cursor flag of the active game state is shown on a device of our own, not SDL's.
    static platform::ScriptedInputDevice device;
    shellState().inputDevice = &device;
    shellState().shell.TileSize = 32;

    SaveStream stream;
    stream.BeginReading(std::vector<uint8_t>(data + 3, data + size));
    stream.formatVersion =
        static_cast<int16_t>(kOldestVersion + (data[1] | data[2] << 8) % kVersions);
    const bool read = ReadElement(data[0], stream);
    if (stream.position < 0 || stream.position > stream.size || (read && stream.underrun)) {
        std::abort();
    }
    return 0;
}
