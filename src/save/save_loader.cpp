#include "save/save_loader.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/archive/file_layer.h"
#include "data/common_events.h"
#include "data/data_file_reader.h"
#include "data/database_files.h"
#include "data/game_data.h"
#include "game/running_game.h"
#include "interpreter/event_compiler.h"
#include "interpreter/event_interpreter.h"
#include "interpreter/interpreter_state.h"
#include "map/map_state.h"
#include "picture/picture_state.h"
#include "platform/os/files.h"
#include "save/input_permission_copy.h"
#include "save/save_manager.h"
#include "save/save_names.h"
#include "save/save_parts.h"
#include "save/save_state.h"
#include "save/save_writer.h"
#include "save/upcalls.h"
#include "save/variables_part.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "shell/text_conversion.h"
#include "sound/sound_manager.h"
#include "sound/sound_state.h"
#include "text/fonts.h"
#include "variables/variables_state.h"

#include <algorithm>
#include <cstring>

namespace {

// More than this many bytes from the end marker's position on make a file damaged.
constexpr int32_t MostTrailingBytes = 200;
// The status line's mode that start-up gives a game outside test play.
constexpr int32_t kStatusLineOutsideTestPlay = -10;

const std::string& GameTitle() {
    static const std::string none;
    const auto& texts = gameData().basicSettings.texts;
    return texts.empty() ? none : texts[0];
}

// Renames the file to name + suffix, then with one "x" more per taken name; the name that worked,
// or empty when no attempt did.
std::string MoveAside(const std::string& name, const std::string& suffix) {
    std::string target = name + suffix;
    for (int32_t attempt = 0; attempt < MostMoveAsideAttempts; ++attempt) {
        if (platform::RenameNoReplace(name, target)) {
            return target;
        }
        // A rename that fails for another reason than a taken name will not succeed later.
        if (!platform::FileExists(target)) {
            return {};
        }
        target += 'x';
    }
    return {};
}

// The file is damaged: its record is replaced by a new one, the file moved aside and reported.
void ReportBrokenSave(const SaveFileName& name, std::string line2) {
    SaveManager& manager = saveState().saveManager;
    manager.records.erase(name.cacheName);
    SaveRecordFor(name.cacheName);
    MoveAside(name.fullName, ".broken");
    ReportError(true,
                GetCatalogText(u"セーブデータが破損しています、.brokenファイルに置き換えました"),
                std::move(line2), "");
}

void ReleaseStream() {
    saveStream().Release();
}

// Reads the open file whole into the stream and closes it.
void ReadWholeSave(int32_t handle, int64_t size) {
    const std::span<uint8_t> block = saveStream().BeginReadingInto(static_cast<int32_t>(size));
    saveStream().KeepRead(static_cast<int32_t>(ReadFileInSteps(handle, block)));
    DeleteHandle(handle);
}

void EndWithoutVariableDatabase() {
    AppState& app = shellState().appState;
    app.SceneRefreshPending = false;
    app.GameState = 1;
    ReportError(
        true,
        GetCatalogText(u"マップならびに可変DB情報が保存されていないセーブデータをロードしまし"
                       u"た、ゲームを終了します"),
        FormatEventLocation(), "");
    app.GameState = -1;
    ReleaseStream();
    ShutdownGameFromLoad();
}

// The records that the body's parts are read into, in the body's order.
struct BodyParts {
    GameMap& map;
    ActiveGameState& state;
    VariableStore& variables;
    Game_Player& player;
    PictureList& pictures;
    Database& variableDatabase;
    InputReplay& replay;
};

// Reads the body's parts in their order. Once a part runs out or refuses a count, the parts after
// it read nothing: they would take unrelated bytes for their fields. True when every part was read
// whole.
bool ReadBodyParts(const BodyParts& parts, SaveReadTarget target) {
    SaveStream& stream = saveStream();
    const bool live = target == SaveReadTarget::LiveGame;
    const auto whole = [&stream](bool read) { return read && !stream.underrun; };
    return whole(RestoreGameMapFromSave(stream, parts.map, target)) &&
           whole(ReadActiveGameStateFromSave(stream, parts.state, target)) &&
           whole(ReadVariablesFromSave(stream, parts.variables, live)) &&
           whole(ReadPlayerFromSave(stream, parts.player)) &&
           whole(ReadPictureListFromSave(stream, parts.pictures, target)) &&
           whole(ReadVariableDatabaseFromSave(stream, parts.variableDatabase)) &&
           whole(ReadInputReplayFromSave(stream, parts.replay));
}

void ResetLiveRecords() {
    // The old main context is taken down first: the windows it or its called events wait in
    // close, and none of them stays named as a waiter once they are gone.
    DestroyEventInterpreter(interpreterState().MainInterpreter);
    ActiveGameState fresh;
    ConstructActiveGameState(fresh);
    runningGame().activeGameState = fresh;
    ConstructMainInterpreter(interpreterState().MainInterpreter);
    ConstructVariableStore(variablesState().variableStore, &runningGame().activeGameState);
    mapState().player = Game_Player();
    ClearPictureList(true);
    gameData().VariableDatabase = DatabaseOfKind(VariableDatabaseKind);
    saveStream().databaseTarget = false;
}

// The map events and the parallel common-event entries go, each running context taken down first.
void RemoveLiveMapEvents() {
    GameMap& map = mapState().gameMap;
    map.RemoveEvents();
    map.RemoveParallelCommonEntries();
}

// A character's shadow number is the first byte of its add-on list.
void SetShadowNumber(Game_Character& character, uint8_t shadow) {
    if (character.addonBytes.empty()) {
        character.addonBytes.push_back(shadow);
    } else {
        character.addonBytes[0] = shadow;
    }
}

void ApplyFrameSkip() {
    ActiveGameState& state = runningGame().activeGameState;
    state.time.FrameSkipMode = std::clamp(state.time.FrameSkipMode, 0, 2);
    shellState().shell.FrameSkip = state.time.FrameSkipMode;
    constexpr float speeds[] = {1.0f, 0.5f, 0.25f};
    state.time.GameSpeedFactor = speeds[state.time.FrameSkipMode];
}

void EmptySoundEffectLists() {
    SoundManager& sounds = soundState().soundManager;
    sounds.sePlayHandles.clear();
    sounds.sePlayDelays.clear();
    sounds.sePlayTags.clear();
    sounds.keptSeHandles.clear();
}

// In test play the editor may have changed the common events: they are read again as the reset
// pass reads them, and the store's compiled cells bound anew.
void ReloadCommonEventsForTestPlay() {
    InterpreterGlobals& interpreter = interpreterState().interpreter;
    interpreter.InsertedCommonFiles.clear();
    interpreter.CommonEventNameIndex.clear();
    if (gameData().commonEventList.empty()) {
        InitCommonEventList();
    }
    // The load goes on with what was read, as after a missing file; a wrong version or end byte,
    // which the loader leaves to its caller, is reported as a damaged file.
    if (LoadCommonEvents(CommonEventFileName) < 0) {
        ShowDamagedCommonEventsBox(shellState().shell.DataFolder + CommonEventFileName);
    }
    const CommonEventList& events = gameData().commonEventList;
    for (size_t i = 0; i < events.size(); ++i) {
        if (!events[i].name.empty()) {
            interpreter.CommonEventNameIndex[events[i].name] = static_cast<int32_t>(i);
        }
    }
    AccelerateCommonEvents(variablesState().variableStore);
}

// Reads the body, which has passed every check, into the live game reset for it.
void ReadBodyIntoLiveGame() {
    PlayChannelSound(0, -1, 0, 0, -1);
    PlayChannelSound(1, -1, 0, 0, -1);
    ReleaseSceneBeforeLoad();
    shellState().appState.SceneRefreshPending = true;
    // The contexts that ran before are gone from here on: whatever the load gives, no run goes on
    // with them in this frame.
    interpreterState().interpreterRun.GameLoadedThisFrame = true;
    mapState().gameMap = GameMap();
    ReloadFontsAndIconsForLoad();
    ResetLiveRecords();
    if (shellState().shell.TestPlayMode) {
        ReloadCommonEventsForTestPlay();
    }
    ApplyFrameSkip();
    EmptySoundEffectLists();
    LoadDatabases(false);
    IndexDatabaseNames();

    ActiveGameState& state = runningGame().activeGameState;
    ReadBodyParts({mapState().gameMap, state, variablesState().variableStore, mapState().player,
                   pictureState().pictureList, gameData().VariableDatabase,
                   shellState().inputReplay},
                  SaveReadTarget::LiveGame);
    variablesState().variableStore.state = &state;

    RestoreInputPermissionsFromState(state, shellState().input);
    mapState().gameMap.EventRefreshRequest = true;
    SetShadowNumber(mapState().player, static_cast<uint8_t>(state.party.PlayerAddOnGraphic));
    ApplySceneAfterLoad();
    // The font faces the game had chosen; a copy, since each call records its request again.
    const std::array<std::string, 5> fontNames = state.fonts.FontSlotNames;
    for (size_t slot = 0; slot < fontNames.size(); ++slot) {
        SetFontSlotName(static_cast<int32_t>(slot), fontNames[slot]);
    }
    if (!shellState().shell.TestPlayMode) {
        shellState().appState.InfoDisplayMode = kStatusLineOutsideTestPlay;
    }
}

// Reads the body's parts into the record: into a record only checked for a game-mode load, or
// into one of the save cache. True when every part was read whole.
bool ReadBodyIntoRecord(SaveRecord& record, SaveReadTarget target) {
    record.map = GameMap();
    record.pictures.pictures.clear();
    return ReadBodyParts({record.map, record.state, record.variables, record.player,
                          record.pictures, record.variableDatabase, record.replay},
                         target);
}

} // namespace

bool CheckSaveHeader(const std::string& fullName) {
    SaveStream& stream = saveStream();
    uint16_t lengthField = 0;
    if (!stream.GetU16(lengthField)) {
        return false;
    }
    const auto length = static_cast<int16_t>(lengthField);
    if (length < 0 || !stream.CountFits(length, 1)) {
        stream.underrun = true;
        return false;
    }
    const char* at = reinterpret_cast<const char*>(stream.buffer.data() + stream.position);
    const void* zero = std::memchr(at, 0, static_cast<size_t>(length));
    std::string title(at, zero != nullptr ? static_cast<const char*>(zero) - at : length);
    stream.position += length;
    if (!stream.textsAreUtf8) {
        title = CompiledTextToUtf8(title, LocaleNameOfTextCode(shellState().TextCodeIndex));
    }
    uint16_t version = 0;
    if (!stream.GetU16(version)) {
        return false;
    }
    stream.formatVersion = static_cast<int16_t>(version);

    const bool otherGame = title != GameTitle();
    if (!otherGame && stream.formatVersion <= CurrentSaveFormatVersion) {
        return true;
    }
    const std::string newName = MoveAside(fullName, ".anotherGame");
    const std::string deleteLine =
        FormatText(GetCatalogText(u"ファイル 「%s」 を削除して下さい"), newName.c_str());
    const std::string line2 =
        otherGame ? FormatText(GetCatalogText(u"異なるゲーム「%s」のセーブデータをロードしようとし"
                                              u"ました。セーブファイル名を変更します"),
                               title.c_str())
                  : GetCatalogText(u"新しい実行ファイルで生成されたセーブデータをロードしようとし"
                                   u"ました。\n読み込めないためセーブファイル名を変更します。");
    ReportError(true, GetCatalogText(u"【セーブエラー】"), line2, deleteLine);
    return false;
}

bool LoadSaveFile(int32_t slot, bool loadIntoGame, bool startReplay, const std::string& baseName) {
    SaveManager& manager = saveState().saveManager;
    const std::optional<SaveFileName> name = MakeSaveFileName(slot, baseName);
    if (!name) {
        return false;
    }
    const std::string& cacheName = name->cacheName;
    const bool cacheMode = !loadIntoGame && !startReplay;
    if (cacheMode && IsSaveLoaded(cacheName)) {
        return true;
    }
    if (cacheMode && IsSaveMissing(cacheName)) {
        return false;
    }
    manager.currentName = cacheName;

    SaveStream& stream = saveStream();
    stream.underrun = false;
    // The file layer finds names letter case ignored, so the name as given opens the file.
    const int32_t handle = OpenReadFile(name->fullName);
    if (handle == 0) {
        manager.missing[cacheName] = true;
        return false;
    }
    manager.missing[cacheName] = false;

    ResetSaveRecordParts(SaveRecordFor(cacheName));
    SaveRecordFor(cacheName).state.SavePresent = 0;

    // A file far larger than any save is damage: it is refused before it is read, so that it
    // neither holds up the game nor takes its size in memory.
    const int64_t size = ReadFileSizeByHandle(handle);
    if (size > MostSaveFileBytes) {
        DeleteHandle(handle);
        ReportBrokenSave(*name, cacheName);
        return false;
    }
    ReadWholeSave(handle, std::max<int64_t>(size, 0));
    // The file is read now; every way out below releases the block.
    // A file that ends before its start marker (the empty file that a dropped save-variable write
    // leaves behind, too) is no save: false, silently, and the file keeps its name.
    if (stream.size < SaveHeaderLength + 1) {
        stream.underrun = true;
        ReleaseStream();
        return false;
    }
    std::array<uint8_t, 3> seeds{};
    for (size_t i = 0; i < seeds.size(); ++i) {
        seeds[i] = stream.buffer[static_cast<size_t>(SaveSeedOffsets[i])];
    }
    uint8_t check = stream.buffer[SaveCheckOffset];
    stream.position = SaveHeaderLength;
    // A damaged file is moved aside by the name it has on the disk: the cache name's lower case
    // would miss it wherever a folder above the game has a capital letter.
    ScrambleData(stream.buffer, SaveHeaderLength, stream.size, 3, seeds.data(), 0, nullptr,
                 name->fullName);
    stream.textsAreUtf8 = stream.buffer[SaveTextsOffset] == SaveTextsAreUtf8;

    uint8_t marker = 0;
    if (!stream.GetU8(marker)) {
        ReleaseStream();
        return false;
    }
    if (marker != SaveStartMarker) {
        ReportBrokenSave(*name, "");
        ReleaseStream();
        return false;
    }
    if (!CheckSaveHeader(name->fullName)) {
        ReleaseStream();
        return false;
    }
    interpreterState().interpreterRun.CurrentInterpreter = nullptr;
    // Every mode reads the body into the file's record first, so that a file which fails a check
    // changes nothing of the running game; game mode reads it into the live game only once it
    // has passed them all.
    const int32_t bodyStart = stream.position;
    const bool bodyWhole =
        ReadBodyIntoRecord(SaveRecordFor(cacheName), loadIntoGame ? SaveReadTarget::CheckedRecord
                                                                  : SaveReadTarget::CachedRecord);

    if (!bodyWhole || stream.position < stream.size - MostTrailingBytes) {
        ReportBrokenSave(*name, cacheName);
        ReleaseStream();
        return false;
    }
    if (!stream.GetU8(marker)) {
        ReleaseStream();
        return false;
    }
    if (marker != SaveEndMarker) {
        ReportBrokenSave(*name, "");
        ReleaseStream();
        return false;
    }

    SaveRecord& loadedRecord = SaveRecordFor(cacheName);
    BindRecordState(loadedRecord);
    loadedRecord.state.SavePresent = 1;
    manager.loaded[cacheName] = true;
    if (seeds != std::array<uint8_t, 3>{}) {
        ScrambleData(stream.buffer, SaveHeaderLength, stream.position, 0, nullptr, 3, &check,
                     name->fullName);
    }
    // Only a file that passed every check ends the game for its empty Variable database: one
    // that failed may have read a type count of 0 from bytes that were never one, and is
    // reported and moved aside above instead.
    if (loadIntoGame && loadedRecord.variableDatabase.types.empty()) {
        EndWithoutVariableDatabase();
        return false;
    }

    if (startReplay) {
        ReleaseStream();
        shellState().appState.GameState = 0;
        shellState().ReplayPlaying = true;
        shellState().ReplayEnded = false;
        shellState().inputReplay = loadedRecord.replay;
    } else if (loadIntoGame) {
        // The record has served its checks; the cache is emptied before the live game is read,
        // so that the saved game is not held twice.
        ClearSaveCache();
        RemoveLiveMapEvents();
        stream.position = bodyStart;
        ReadBodyIntoLiveGame();
        ReleaseStream();
        runningGame().activeGameState.LastSaveSlot = slot;
    } else {
        ReleaseStream();
    }
    return true;
}
