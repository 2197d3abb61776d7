/*
 * Turns a cached save record into a scrambled file on disk. WriteSaveFile runs WriteSaveBody twice
 * on the shared save stream: once to measure, once to write into a block of the measured length.
 * SealSaveFile then fills the 20-byte header and scrambles the body, and after a free-space check
 * the block is written atomically. SaveGame first copies the live variables, state, map, player,
 * pictures and Variable database into the slot's record.
 */
#include "save/save_writer.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/data_file_reader.h"
#include "data/game_data.h"
#include "data/helpers.h"
#include "game/running_game.h"
#include "map/map_state.h"
#include "picture/picture_state.h"
#include "platform/os/disk_space.h"
#include "platform/os/files.h"
#include "save/save_manager.h"
#include "save/save_names.h"
#include "save/save_parts.h"
#include "save/save_state.h"
#include "save/variables_part.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"
#include "variables/variables_state.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace {

// A file may be written when the disk has its length less this much free.
constexpr int64_t SpaceAllowance = 200;

// Returns a reference, so an empty text list falls back to a static empty string that outlives the
// call.
const std::string& GameTitle() {
    static const std::string none;
    const auto& texts = gameData().basicSettings.texts;
    return texts.empty() ? none : texts[0];
}

// The query lives in a function-local static; SetFreeSpaceQuery replaces it, and a null query
// restores platform::FreeDiskBytes.
FreeSpaceQuery& InstalledFreeSpaceQuery() {
    static FreeSpaceQuery query = &platform::FreeDiskBytes;
    return query;
}

// The filler of header byte i: bits 8 to 15 of a draw, below 128.
uint8_t FillerDraw(std::minstd_rand& generator) {
    return static_cast<uint8_t>((generator() >> 8) & 0x7F);
}

uint8_t SeedDraw(std::minstd_rand& generator) {
    // Takes bits 4 to 11 of a draw, so a seed covers 0 to 255, unlike the filler's 0 to 127.
    return static_cast<uint8_t>((generator() >> 4) & 0xFF);
}

void ReportWriteFailure(int32_t reportContext, const char16_t* message, std::string detail) {
    // NoSaveReport silences the failure. A flush names the frame-end step as the location; any
    // other context names the current event.
    if (reportContext == NoSaveReport) {
        return;
    }
    std::string location =
        reportContext == FlushReport
            ? GetCatalogText(u"セーブデータへの変数の書き込み(フレーム終了時処理)")
            : FormatEventLocation();
    ReportError(false, GetCatalogText(message), std::move(detail), std::move(location));
}

} // namespace

void SetFreeSpaceQuery(FreeSpaceQuery query) {
    InstalledFreeSpaceQuery() = query != nullptr ? query : &platform::FreeDiskBytes;
}

bool WriteSaveHeader(SaveStream& stream) {
    stream.PutText(GameTitle(), 2);
    stream.formatVersion = CurrentSaveFormatVersion;
    stream.PutU16(static_cast<uint16_t>(CurrentSaveFormatVersion));
    return true;
}

void WriteSaveBody(SaveStream& stream, SaveRecord& record) {
    stream.PutU8(SaveStartMarker);
    WriteSaveHeader(stream);
    WriteGameMapToSave(stream, record.map);
    WriteActiveGameStateToSave(stream, record.state);
    WriteVariablesToSave(stream, record.variables);
    WritePlayerToSave(stream, record.player);

    // The format holds at most 32,767 pictures; the list is kept in ascending number, so the
    // lowest ones are saved.
    const size_t pictures = std::min<size_t>(record.pictures.pictures.size(), 32767);
    stream.PutU16(static_cast<uint16_t>(pictures));
    for (size_t i = 0; i < pictures; ++i) {
        WritePictureToSave(stream, record.pictures.pictures[i]);
    }

    // The flag is raised only for the Variable database part and lowered right after it.
    stream.databaseTarget = true;
    WriteVariableDatabaseToSave(stream, record.variableDatabase);
    stream.databaseTarget = false;

    WriteInputReplayToSave(stream);
    record.state.SavePresent = 1;
    stream.PutU8(SaveEndMarker);
}

void SealSaveFile(std::span<uint8_t> file, int32_t length, const std::string& cacheName) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::minstd_rand generator(
        static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
    std::array<uint8_t, 3> seeds{};
    // The first round always runs because the seeds start at zero. A second round runs only when
    // all three drawn seeds are 0, and its result is kept even if it is zero again.
    for (int round = 0; round < 2 && seeds == std::array<uint8_t, 3>{}; ++round) {
        for (uint8_t& seed : seeds) {
            seed = SeedDraw(generator);
        }
    }
    uint8_t check = 0;
    ScrambleData(file, SaveHeaderLength, length, 3, seeds.data(), -3, &check, cacheName);
    // Every header byte gets filler first, and the meaningful ones are overwritten after. Of the
    // 20 bytes, offsets 0, 3 and 9 take seeds, 2 the check byte, 8 a zero and 6 the text flag,
    // leaving 14 filler bytes.
    for (int32_t i = 0; i < SaveHeaderLength; ++i) {
        file[static_cast<size_t>(i)] = FillerDraw(generator);
    }
    for (size_t i = 0; i < seeds.size(); ++i) {
        file[static_cast<size_t>(SaveSeedOffsets[i])] = seeds[i];
    }
    file[SaveCheckOffset] = check;
    file[SaveZeroOffset] = 0;
    file[SaveTextsOffset] = SaveTextsAreUtf8;
}

bool WriteSaveFile(int32_t reportContext, const std::string& fullName) {
    SaveManager& manager = saveState().saveManager;
    // The cache key is the full name lowered in ASCII, the key that SaveRecordFor and the loaded
    // and missing maps use.
    const std::string cacheName = LowerAscii(fullName);
    SaveStream& stream = saveStream();
    // A flush that a report asks for while a file is read must leave that read's block alone.
    SaveStreamHold hold(stream);

    SaveRecord& record = SaveRecordFor(cacheName);
    // The body starts after the header, which is filled in at the end.
    stream.BeginMeasuring();
    stream.position = SaveHeaderLength;
    WriteSaveBody(stream, record);
    const int32_t measured = stream.position;
    stream.BeginWriting(measured);
    stream.position = SaveHeaderLength;
    WriteSaveBody(stream, record);
    const int32_t length = stream.position;
    // A writer that took another path than in the measuring pass would leave a damaged file.
    const bool bodyWhole = !stream.overflowed && length == measured;
    if (bodyWhole) {
        SealSaveFile(stream.buffer, length, cacheName);
    }

    const std::string& folder = shellState().shell.ExecutableFolder;
    std::vector<std::string> made;
    CreateFoldersForPath(ReplaceAll(fullName, folder, ""), folder, &made);
    const std::optional<uint64_t> room = InstalledFreeSpaceQuery()(folder);
    bool written = false;
    // A write is refused when free space is below length minus 200: a 1,000-byte file needs at
    // least 800 bytes free. A query that gives no value skips this check, and the space check
    // comes before the body and write checks.
    if (room && static_cast<int64_t>(*room) < static_cast<int64_t>(length) - SpaceAllowance) {
        ReportWriteFailure(
            reportContext, u"セーブ処理エラー：ハードディスク容量が足りませんでした",
            GetCatalogText(u"不要なデータを削除して、ファイル容量を増やしてください"));
    } else if (!bodyWhole ||
               !platform::WriteFileAtomically(
                   fullName, std::string_view(reinterpret_cast<const char*>(stream.buffer.data()),
                                              static_cast<size_t>(length)))) {
        ReportWriteFailure(
            reportContext,
            u"エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください",
            fullName);
    } else {
        written = true;
    }
    // Released on both outcomes; folders made for a failed write are removed again.
    stream.Release();
    if (!written) {
        RemoveFoldersMade(made);
    }
    // The pending flag is cleared whether or not the write succeeded. Only success marks the file
    // loaded and present.
    manager.pendingWrites[fullName] = 0;
    if (written) {
        manager.loaded[cacheName] = true;
        manager.missing[cacheName] = false;
    }
    return written;
}

bool SaveGame(int32_t slot, const std::string& name) {
    // During replay playback nothing is written and success is reported.
    if (shellState().ReplayPlaying) {
        return true;
    }
    // Only slot 0 has its name checked: "../x" or "C:x" in slot 0 is refused, while other slots
    // pass the name on to MakeSaveFileName.
    const bool refused =
        slot == 0 && (name.find(':') != std::string::npos || name.find("..") != std::string::npos);
    const std::optional<SaveFileName> fileName =
        refused ? std::nullopt : MakeSaveFileName(slot, name);
    if (!fileName) {
        // Outside test play, a refused or unbuildable name fails silently.
        if (shellState().shell.TestPlayMode) {
            ReportError(true,
                        GetCatalogText(u"[セーブ処理] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)"
                                       u"が行われています。"),
                        GetCatalogText(u"ゲームフォルダ外部にはファイル出力できません。"),
                        FormatEventLocation());
        }
        return false;
    }
    SaveRecord& record = SaveRecordFor(fileName->cacheName);
    record.variables = variablesState().variableStore;
    record.state = runningGame().activeGameState;
    record.map = mapState().gameMap;
    record.player = mapState().player;
    record.pictures = pictureState().pictureList;
    record.variableDatabase = gameData().VariableDatabase;
    BindRecordState(record);
    runningGame().activeGameState.LastSaveSlot = slot;
    return WriteSaveFile(SaveCommandReport, fileName->fullName);
}
