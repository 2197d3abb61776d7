/*
 * Keeps the save cache in saveState().saveManager. Records are found by cache name, and any record
 * made on first use is given fresh parts before it is returned. The `loaded` and `missing` maps
 * are read with names that are absent counting as false. Clearing the cache leaves the pending
 * writes untouched.
 */
#include "save/save_manager.h"

#include "game/running_game.h"
#include "save/save_state.h"

void ResetSaveRecordParts(SaveRecord& record) {
    record.map = GameMap();
    ConstructVariableStore(record.variables, &runningGame().activeGameState);
    record.player = Game_Player();
    ConstructActiveGameState(record.state);
    record.pictures.pictures.clear();
    record.variableDatabase = DatabaseOfKind(VariableDatabaseKind);
    saveStream().databaseTarget = false;
    // This runs last because the store was constructed with the running game's state. Without it,
    // the record's store would keep referring to the live state instead of the record's own.
    BindRecordState(record);
}

SaveRecord& SaveRecordFor(const std::string& cacheName) {
    auto& records = saveState().saveManager.records;
    auto found = records.find(cacheName);
    if (found == records.end()) {
        // try_emplace default-constructs the record in place. It then needs its parts reset before
        // the caller sees it.
        found = records.try_emplace(cacheName).first;
        ResetSaveRecordParts(found->second);
    }
    return found->second;
}

namespace {

// A name that was never set and a name set to false give the same answer.
bool FlagOf(const std::map<std::string, bool>& flags, const std::string& cacheName) {
    const auto found = flags.find(cacheName);
    return found != flags.end() && found->second;
}

} // namespace

bool IsSaveLoaded(const std::string& cacheName) {
    return FlagOf(saveState().saveManager.loaded, cacheName);
}

bool IsSaveMissing(const std::string& cacheName) {
    return FlagOf(saveState().saveManager.missing, cacheName);
}

void ClearSaveCache() {
    SaveManager& manager = saveState().saveManager;
    manager.records.clear();
    manager.loaded.clear();
    manager.missing.clear();
}
