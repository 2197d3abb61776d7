/*
 * Reads and writes single variables of a save file through that file's record in the save cache.
 * Reads go through ReadableRecord, which needs the file to load. Writes go through WritableRecord,
 * which turns a file that did not load into a fresh record and checks that the file can be
 * created; MarkWritten then queues the file for FlushSaveWrites. Each access calls BindRecordState
 * on the record before the store lookup.
 */
#include "save/save_variables.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/helpers.h"
#include "platform/os/files.h"
#include "save/save_loader.h"
#include "save/save_manager.h"
#include "save/save_names.h"
#include "save/save_state.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"

#include <optional>

namespace {

// Covers identifiers 1,100,000 to 1,199,999 inclusive. Only number reads and writes refuse them,
// so ReadSaveText and WriteSaveText let them through.
bool IsThisEventSelfVariable(VariableId id) {
    return id >= 1100000 && id <= 1199999;
}

// Covers identifiers 1,600,000 to 1,699,999 inclusive, which all four entry points refuse.
bool IsThisCommonSelfVariable(VariableId id) {
    return id >= 1600000 && id <= 1699999;
}

// The record of a file that was read into the cache; null when it is missing or unreadable.
SaveRecord* ReadableRecord(int32_t slot, const std::string& baseName) {
    // A failed load or a name that cannot be built gives null, so reads fall back to 0 or empty.
    if (!LoadSaveFile(slot, false, false, baseName)) {
        return nullptr;
    }
    const std::optional<SaveFileName> name = MakeSaveFileName(slot, baseName);
    return name ? &SaveRecordFor(name->cacheName) : nullptr;
}

// Creates a missing file as an empty one (an existing one keeps its bytes), so that a folder that
// cannot be written shows at the first write instead of at the flush.
void ProbeSaveFile(const SaveFileName& name) {
    // Folders are made relative to the executable folder, which is stripped from the full name.
    // The ones made are kept so that a failed probe removes them again.
    const std::string& folder = shellState().shell.ExecutableFolder;
    std::vector<std::string> made;
    CreateFoldersForPath(ReplaceAll(name.fullName, folder, ""), folder, &made);
    const bool exists = platform::FileExists(name.fullName);
    // A path that exists as a folder counts as unusable; a missing file is written empty and
    // atomically.
    const bool usable = exists ? !platform::IsFolder(name.fullName)
                               : platform::WriteFileAtomically(name.fullName, std::string_view());
    if (!usable) {
        RemoveFoldersMade(made);
        ReportError(false,
                    GetCatalogText(u"エラー：セーブデータが保存できませんでした、ファイルのアクセ"
                                   u"ス権限を確認してください"),
                    name.fullName, FormatEventLocation());
    }
}

// The record a write goes to: the file's contents, or a fresh game when it has none.
SaveRecord* WritableRecord(int32_t slot, const std::string& baseName, SaveFileName& name) {
    const std::optional<SaveFileName> built = MakeSaveFileName(slot, baseName);
    if (!built) {
        return nullptr;
    }
    name = *built;
    // The load result is ignored; the loaded state before and after decides. The probe runs when
    // the file was not cached before or still is not. For example, the first write to an existing
    // file probes once, and a second write, with both flags true, skips it.
    const bool wasLoaded = IsSaveLoaded(name.cacheName);
    LoadSaveFile(slot, false, false, baseName);
    SaveRecord& record = SaveRecordFor(name.cacheName);
    const bool loadedNow = IsSaveLoaded(name.cacheName);
    if (!loadedNow) {
        ResetSaveRecordParts(record);
    }
    if (!wasLoaded || !loadedNow) {
        ProbeSaveFile(name);
    }
    return &record;
}

void MarkWritten(const SaveFileName& name) {
    SaveManager& manager = saveState().saveManager;
    // The pending flag is keyed by full name, while the loaded and missing maps use the cache
    // name.
    manager.pendingWrites[name.fullName] = 1;
    manager.missing[name.cacheName] = false;
    manager.loaded[name.cacheName] = true;
}

} // namespace

int32_t ReadSaveNumber(int32_t slot, VariableId id, const std::string& baseName) {
    if (slot < 0 || IsThisEventSelfVariable(id) || IsThisCommonSelfVariable(id)) {
        return 0;
    }
    SaveRecord* record = ReadableRecord(slot, baseName);
    if (record == nullptr) {
        return 0;
    }
    // Bound before the lookup so that the store resolves against this record's state.
    BindRecordState(*record);
    return GetVariable(record->variables, id, 0, &record->variableDatabase);
}

std::string ReadSaveText(int32_t slot, VariableId id, const std::string& baseName) {
    if (slot < 0) {
        // A negative slot yields the catalog's error text rather than empty, unlike
        // ReadSaveNumber's 0.
        return GetCatalogText(u"ERROR -1番目以下のデータを読みに行っています");
    }
    if (IsThisCommonSelfVariable(id)) {
        return {};
    }
    SaveRecord* record = ReadableRecord(slot, baseName);
    if (record == nullptr) {
        return {};
    }
    BindRecordState(*record);
    return GetStringVariable(record->variables, id, 0, &record->variableDatabase);
}

void WriteSaveNumber(int32_t slot, VariableId id, int32_t value, const std::string& baseName) {
    if (IsThisEventSelfVariable(id) || IsThisCommonSelfVariable(id) || slot < 0) {
        return;
    }
    SaveFileName name;
    SaveRecord* record = WritableRecord(slot, baseName, name);
    if (record == nullptr) {
        return;
    }
    BindRecordState(*record);
    SetVariable(record->variables, id, value, &record->variableDatabase);
    MarkWritten(name);
}

void WriteSaveText(int32_t slot, VariableId id, const std::string& text,
                   const std::string& baseName) {
    if (IsThisCommonSelfVariable(id) || slot < 0) {
        return;
    }
    SaveFileName name;
    SaveRecord* record = WritableRecord(slot, baseName, name);
    if (record == nullptr) {
        return;
    }
    BindRecordState(*record);
    SetStringVariable(record->variables, id, text, &record->variableDatabase);
    MarkWritten(name);
}

void FlushSaveWrites() {
    SaveManager& manager = saveState().saveManager;
    // A write that fails reports without asking for a flush, so nothing re-enters the walk.
    for (auto& [fullName, pending] : manager.pendingWrites) {
        if (pending == 1) {
            // WriteSaveFile sets this same entry to 0. The key already exists, so that assignment
            // inserts nothing during the walk.
            WriteSaveFile(FlushReport, fullName);
        }
    }
    // Entries that were written and entries that failed are dropped alike, so each flush starts
    // empty.
    manager.pendingWrites.clear();
}
