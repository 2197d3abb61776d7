/*
 * Answers the query keywords of the string operation command. AnswerStringQuery tests the source
 * against each keyword prefix in a fixed order and hands the rest of the source to one helper,
 * which returns the answer as text. File queries turn the compiled rest back into source text,
 * refuse names that LeavesGameFolder flags and resolve the rest against the executable folder.
 * Map, common-event, picture and character queries read the current map, interpreter and picture
 * state. The helpers here answer failed lookups with "-1", "0" or the not-found marker; an empty
 * optional means only that no keyword matched.
 */
#include "commands/string_queries.h"

#include "catalog/format_text.h"
#include "commands/string_file_access.h"
#include "data/archive/file_layer.h"
#include "game/game_file_bytes.h"
#include "interpreter/interpreter_state.h"
#include "interpreter/operands.h"
#include "map/interpreter_links.h"
#include "map/map_state.h"
#include "picture/picture_list.h"
#include "platform/os/files.h"
#include "shell/shell_state.h"
#include "shell/text_conversion.h"
#include "shell/wrapping_arithmetic.h"
#include "sound/sound_state.h"
#include "variables/compiled_text.h"

#include <array>
#include <string_view>

namespace {

// Answer of the name and file-name lookups when nothing matches or a number is out of range.
constexpr const char* QueryNotFound = "<<NotFound>>";
// Built with an explicit length of three, so the string holds exactly those three bytes; the width
// queries replace it before they handle lone backslashes.
const std::string QueryBackslashBlock("\x01\x02\x01", 3);

// Plain concatenation: no separator is inserted between the folder and the name.
std::string QueryPath(const std::string& name) {
    return shellState().shell.ExecutableFolder + name;
}

// Loads the whole file into the sound kit only to ask its length. "-1" covers no kit, a name
// leaving the game folder, an unreadable file and a sound the kit rejects.
std::string QuerySoundLength(const std::string& name) {
    platform::SoundKit* kit = soundState().kit;
    if (kit == nullptr || LeavesGameFolder(name)) {
        return "-1";
    }
    const auto bytes = ReadGameFileBytes(QueryPath(name));
    // A missing file gives no bytes and takes the same -1 handle as a failed load.
    const int32_t handle = bytes ? kit->LoadSoundFromMemory(*bytes) : -1;
    if (handle == -1) {
        return "-1";
    }
    // The length is taken while the handle is still loaded, and the sound is deleted right after,
    // so the query leaves no sound behind.
    const int64_t length = kit->GetSoundLengthMs(handle);
    kit->DeleteSound(handle);
    return std::to_string(length);
}

// The first match of the search pattern, or nothing.
std::optional<FileInfoRecord> FirstSearchMatch(const std::string& pattern) {
    if (LeavesGameFolder(pattern)) {
        return std::nullopt;
    }
    FileInfoRecord info;
    const int32_t search = StartFileSearch(QueryPath(pattern), info);
    if (search == -1) {
        return std::nullopt;
    }
    // Only the first record is needed, so the search is closed at once.
    EndFileSearch(search);
    return info;
}

// Answers "1" for any match, whether it is a file or a folder.
std::string QueryFileExists(const std::string& pattern) {
    return FirstSearchMatch(pattern) ? "1" : "0";
}

std::string QueryFolderExists(std::string name) {
    // One trailing slash or backslash is dropped so that the search names the folder itself. For
    // example, "Save/" searches "Save". Only one separator is removed.
    if (!name.empty() && (name.back() == '\\' || name.back() == '/')) {
        name.pop_back();
    }
    const auto match = FirstSearchMatch(name);
    // A match that is a file answers "0".
    return match && match->isFolder != 0 ? "1" : "0";
}

std::string MapEventIdFromName(const std::string& name) {
    // Exact match through the map's name index; "-1" when the name is absent.
    const auto& index = mapState().gameMap.eventNameIndex;
    const auto found = index.find(name);
    return found == index.end() ? "-1" : std::to_string(found->second);
}

std::string MapEventNameFromId(int32_t id) {
    std::string name = QueryNotFound;
    // The scan never stops early, so when several events share an id, the last one's name wins.
    for (const Game_Event& event : mapState().gameMap.events) {
        if (event.definition.id == id) {
            name = event.definition.name;
        }
    }
    return name;
}

std::string CommonEventIdFromName(const std::string& name) {
    const auto& index = interpreterState().interpreter.CommonEventNameIndex;
    const auto found = index.find(name);
    return found == index.end() ? "-1" : std::to_string(found->second);
}

std::string TilesetImageName(int32_t n) {
    // Only indices 1 through 31 are read; 0, negatives and anything above answer the not-found
    // marker.
    if (n < 1 || n > 31) {
        return QueryNotFound;
    }
    return mapState().gameMap.currentTileset.imageFiles[static_cast<size_t>(n)];
}

std::string CharacterGraphicFiles(EventInterpreter& context, int32_t reference) {
    // References of 0 and up, and -2 through -7, reach CharacterByReference; -1 and anything below
    // -7 answer the not-found marker.
    if (reference == -1 || reference < -7) {
        return QueryNotFound;
    }
    const Game_Character* character = CharacterByReference(context, reference);
    if (character == nullptr) {
        return QueryNotFound;
    }
    // Only references of 0 and up report a tile. For example, a tile value of 5 answers
    // "<TILE>37".
    if (reference >= 0 && character->tileGraphic != NoCharacterGraphic) {
        // Map files and saves may give any tile: the sum wraps as the game's integers do.
        return "<TILE>" + std::to_string(wrapping::Sum(character->tileGraphic, 32));
    }
    std::string files = character->graphicFile;
    // At most five non-empty overlay names follow the main file, one per line. Empty overlays are
    // skipped and do not count toward the five.
    size_t overlays = 0;
    for (const std::string& overlay : character->overlayFiles) {
        if (!overlay.empty() && overlays < 5) {
            files += '\n';
            files += overlay;
            ++overlays;
        }
    }
    return files;
}

std::string QueryPlainTextOf(EventInterpreter& context, const std::string& source) {
    std::string plain;
    // Compiles the source with the context's options, then flattens the result to plain text.
    CompiledTextToPlainText(plain, CompileForContext(context, source));
    return plain;
}

std::string QueryStringWidth(EventInterpreter& context, const std::string& text) {
    // Escape codes count as written, not as what they would show.
    std::string counted = ReplaceAll(ReplaceAll(text, QueryBackslashBlock, "X"), "\\", "X");
    // Line breaks add no width, so CRLF and then LF are removed after compiling. For example,
    // "ab", a break and "cd" measure as "abcd".
    counted = ReplaceAll(QueryPlainTextOf(context, counted), "\r\n", "");
    counted = ReplaceAll(std::move(counted), "\n", "");
    return std::to_string(GetDisplayWidth(counted));
}

std::string QueryCutToWidth(EventInterpreter& context, const std::string& source,
                            size_t keywordLength) {
    // The source is the keyword, a width, ">>" and the text. Without the closing ">>", the whole
    // source comes back unchanged.
    const std::string rest = source.substr(keywordLength);
    const size_t close = rest.find(">>");
    if (close == std::string::npos) {
        return source;
    }
    // A negative width is cut as zero below.
    const int32_t width = LeadingNumber(rest.substr(0, close));
    std::string text =
        ReplaceAll(ReplaceAll(rest.substr(close + 2), QueryBackslashBlock, "\x04"), "\\", "\x04");
    text = ReplaceAll(QueryPlainTextOf(context, text), "\x04", "\\");
    return CompiledTextToSource(
        TruncateToDisplayWidth(text, static_cast<uint32_t>(std::max(width, 0)), false));
}

} // namespace

std::optional<std::string> AnswerStringQuery(EventInterpreter& context, const std::string& source) {
    // The source with the keyword removed, or nothing when the source does not start with it.
    const auto after = [&](std::string_view keyword) -> std::optional<std::string> {
        if (!source.starts_with(keyword)) {
            return std::nullopt;
        }
        return source.substr(keyword.size());
    };
    // A backslash of a file name stands in compiled text as its block, which no file name holds.
    if (const auto name = after("<<GET_SOUNDTIME>>")) {
        return QuerySoundLength(CompiledTextToSource(*name));
    }
    if (const auto name = after("<<GET_FILE_EXIST>>")) {
        return QueryFileExists(CompiledTextToSource(*name));
    }
    if (const auto name = after("<<GET_DIRECTORY_EXIST>>")) {
        return QueryFolderExists(CompiledTextToSource(*name));
    }
    // Event and common-event names are matched as given, without turning compiled text back into
    // source.
    if (const auto name = after("<<GET_MAPEVENT_ID_FROM_NAME>>")) {
        return MapEventIdFromName(*name);
    }
    if (const auto number = after("<<GET_MAPEVENT_NAME_FROM_ID>>")) {
        return MapEventNameFromId(LeadingNumber(*number));
    }
    if (const auto name = after("<<GET_COMMONEVENT_ID_FROM_NAME>>")) {
        return CommonEventIdFromName(*name);
    }
    if (const auto number = after("<<GET_FILENAME_FROM_PICTURE>>")) {
        return GetPictureName(LeadingNumber(*number));
    }
    if (const auto number = after("<<GET_TILE_FILENAME>>")) {
        return TilesetImageName(LeadingNumber(*number));
    }
    if (const auto number = after("<<GET_MAPEV_FILENAME>>")) {
        return CharacterGraphicFiles(context, LeadingNumber(*number));
    }
    if (const auto text = after("<<GET_STRING_WIDTH_COUNT>>")) {
        return QueryStringWidth(context, *text);
    }
    // This keyword carries a width before its closing ">>", so the helper receives the full source
    // and the keyword's length rather than the rest alone.
    constexpr std::string_view CutKeyword = "<<CUT_STRING_WIDTH_COUNT=";
    if (source.starts_with(CutKeyword)) {
        return QueryCutToWidth(context, source, CutKeyword.size());
    }
    // No keyword matched; the empty optional leaves the source to the caller.
    return std::nullopt;
}
