/*
 * Carries out the file steps of the string operation. Each name is turned back from compiled to
 * source form and checked before any access. A read converts text from the game's legacy code page
 * to UTF-8 when needed and strips a UTF-8 signature. A write converts the other way, adds the
 * signature on request and ends lines with CR LF. A refusal is reported through ReportError with
 * the event location, some reports only in test play, and then yields nullopt or false.
 */
#include "commands/string_file_access.h"

#include "catalog/catalog.h"
#include "data/game_data.h"
#include "data/helpers.h"
#include "game/game_file_bytes.h"
#include "platform/os/files.h"
#include "shell/error_reporter.h"
#include "shell/game_folder.h"
#include "shell/shell_state.h"
#include "shell/text_conversion.h"
#include "variables/compiled_text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr std::string_view Utf8Signature = "\xEF\xBB\xBF";
constexpr const char* NoFileText = "<NoFile>";
constexpr const char* ListErrorText = "<<ERROR>>";

// Compared against the lower-cased name, so the case of the name does not matter. ".mps" refuses
// every file with that extension.
constexpr std::array<std::string_view, 8> Base64RefusedEndings{
    "commonevent.dat",   "database.dat",    "database.project",    "cdatabase.dat",
    "cdatabase.project", "sysdatabase.dat", "sysdatabase.project", ".mps"};

// The message texts go through GetCatalogText before they are reported.
const char16_t* const OutsideFolderMessage =
    u"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)";
const char16_t* const AbsoluteOrParentMessage =
    u"[文字列操作] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。";

bool InTestPlay() {
    return shellState().shell.TestPlayMode;
}

void ReportRefusal(const char16_t* message, const std::string& detail) {
    ReportError(true, GetCatalogText(message), detail, FormatEventLocation());
}

// Outside test play, these refusals are silent but still refuse.
void ReportRefusalInTestPlay(const char16_t* message, const std::string& detail) {
    if (InTestPlay()) {
        ReportRefusal(message, detail);
    }
}

bool NameContains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool GameTextsAreUtf8() {
    return gameData().basicSettings.TextIsUtf8 != 0;
}

std::string_view LegacyLocaleName() {
    return LocaleNameOfTextCode(shellState().TextCodeIndex);
}

// The name is joined straight onto the executable folder, so it must carry no leading separator.
std::string FileInGameFolder(const std::string& name) {
    return platform::NormaliseSeparators(shellState().shell.ExecutableFolder + name);
}

// Only ASCII letters change, so the bytes of multibyte UTF-8 characters are left alone.
std::string UpperAsciiName(std::string text) {
    std::ranges::transform(text, text.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return text;
}

std::string LowerAsciiName(std::string text) {
    std::ranges::transform(text, text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

// Both tests look anywhere in the name and ignore case: "save/BasicData/a.Project" matches.
bool IsInBasicDataFolder(const std::string& name) {
    const std::string upper = UpperAsciiName(name);
    return (NameContains(upper, "BASICDATA\\") || NameContains(upper, "BASICDATA/")) &&
           (NameContains(upper, ".DAT") || NameContains(upper, ".PROJECT"));
}

// A line feed gets a carriage return in front: "a\nb" becomes "a\r\nb".
std::string WithCrLfLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// Games with legacy texts always convert. Option 2 forces conversion, and any other option besides
// 0 and NoEncodingOption forbids it. Otherwise a text is converted only when it has no signature
// and is not valid UTF-8.
bool NeedsConversion(const std::string& text, int32_t encodingOption) {
    if (!GameTextsAreUtf8()) {
        return true;
    }
    if (encodingOption != NoEncodingOption && encodingOption != 0) {
        return encodingOption == 2;
    }
    return !text.starts_with(Utf8Signature) && !IsValidUtf8(text.c_str());
}

} // namespace

// The ":" and ".." checks look anywhere in the name, not only at its start.
bool LeavesGameFolder(std::string_view name) {
    return NameContains(name, ":") || NameContains(name, "..") ||
           (!name.empty() && (name[0] == '/' || name[0] == '\\'));
}

std::optional<std::string> ReadTextFileForEvent(const std::string& compiledName,
                                                int32_t encodingOption) {
    const std::string name = CompiledTextToSource(compiledName);
    if (LeavesGameFolder(name)) {
        ReportRefusalInTestPlay(OutsideFolderMessage, GetCatalogText(AbsoluteOrParentMessage));
        return std::nullopt;
    }
    const auto bytes = ReadGameFileBytes(FileInGameFolder(name));
    if (!bytes) {
        return NoFileText;
    }
    // The text stops at the file's first zero byte, so IsValidUtf8 on c_str sees all of it.
    std::string text(bytes->begin(), std::find(bytes->begin(), bytes->end(), uint8_t{0}));
    if (NeedsConversion(text, encodingOption)) {
        text = LocaleTextToUtf8(text, LegacyLocaleName());
    }
    // The signature is stripped after conversion, so it goes whichever way the text was read.
    if (text.starts_with(Utf8Signature)) {
        text.erase(0, Utf8Signature.size());
    }
    return text;
}

bool WriteTextFileForEvent(const std::string& compiledName, const std::string& text,
                           bool withSignature) {
    const std::string name = CompiledTextToSource(compiledName);
    if (name.empty()) {
        ReportRefusalInTestPlay(
            u"[文字列操作] テスト専用エラー:書き込み先が空欄です。ファイル出力しませんでした。",
            {});
        return false;
    }
    // The checks run from the cheapest to the full path check. Only this one and the empty-name
    // check are silent outside test play.
    if (NameContains(name, ":") || NameContains(name, "..")) {
        ReportRefusalInTestPlay(AbsoluteOrParentMessage, GetCatalogText(OutsideFolderMessage));
        return false;
    }
    if (!IsSafeRelativePath(name, true)) {
        ReportRefusal(OutsideFolderMessage, name);
        return false;
    }
    // Folders made for a write that does not happen are taken away again.
    std::vector<std::string> made;
    // Records each folder it creates in made, so the later refusals can remove exactly those.
    CreateFoldersForPath(name, shellState().shell.ExecutableFolder, &made);
    if (IsInBasicDataFolder(name)) {
        RemoveFoldersMade(made);
        ReportRefusal(u"【文字列操作】Basicdataと名の付くフォルダ内に.datや."
                      u"projectファイルを出力することはできません。",
                      name);
        return false;
    }
    std::string bytes = CompiledTextToSource(text);
    // The text ends at its first zero byte.
    bytes = bytes.substr(0, bytes.find('\0'));
    if (!GameTextsAreUtf8()) {
        bytes = Utf8ToLocaleText(bytes, LegacyLocaleName());
    }
    // The signature is added after conversion, and only when the text lacks one, so it never
    // appears twice.
    if (withSignature && !bytes.starts_with(Utf8Signature)) {
        bytes.insert(0, Utf8Signature);
    }
    // The line ends are widened last, over the converted bytes. A failed write also takes away the
    // folders this call made.
    if (!platform::WriteFileAtomically(WritePathInGameFolder(name), WithCrLfLineEnds(bytes))) {
        RemoveFoldersMade(made);
        ReportRefusal(u"【テキスト出力】 ファイルを出力できませんでした。",
                      std::string(GetCatalogText(
                          u"フォルダが存在しないか、アクセス制限されている可能性があります")) +
                          "\n" + name);
        return false;
    }
    return true;
}

std::string ListFolderForEvent(const std::string& compiledName) {
    std::string name = CompiledTextToSource(compiledName);
    // An unsafe name is looked for as the error text, which names no folder inside the game
    // folder: the listing then reports the missing folder too.
    if (!IsSafeRelativePath(name, true)) {
        ReportRefusalInTestPlay(AbsoluteOrParentMessage, name);
        name = ListErrorText;
    }
    // Folders inside archives are not listed: only the folder on disk counts.
    const std::string path = FileInGameFolder(name);
    // The empty name skips the existence check and lists the game folder itself.
    if (!name.empty() && !platform::FileExists(path)) {
        ReportRefusalInTestPlay(
            u"[文字列操作]ﾃｽﾄ専用ｴﾗｰ:"
            u"指定されたフォルダが存在しないか、暗号化データ内のファイルリストは読み込めません。",
            name);
        return ListErrorText;
    }
    // A name that exists but is a file gives the error text without a report.
    if (!platform::IsFolder(path)) {
        return ListErrorText;
    }
    std::string list;
    // Names are joined by line feeds, with none after the last name; an empty folder gives an
    // empty text.
    for (const platform::FolderEntry& entry : platform::ListFolder(path)) {
        if (!list.empty()) {
            list += '\n';
        }
        list += entry.name;
    }
    return list;
}

// The checks run in order: leaving the folder, then refused endings. A missing file then reads as
// "<NoFile>".
std::optional<std::string> ReadFileAsBase64(const std::string& compiledName) {
    const std::string name = CompiledTextToSource(compiledName);
    if (LeavesGameFolder(name)) {
        ReportRefusalInTestPlay(OutsideFolderMessage, GetCatalogText(AbsoluteOrParentMessage));
        return std::nullopt;
    }
    const std::string lower = LowerAsciiName(name);
    for (const std::string_view ending : Base64RefusedEndings) {
        if (lower.ends_with(ending)) {
            ReportRefusal(
                u"【文字列操作】セキュリティの都合で、Base64読込では以下のファイルを読み込めませ"
                u"ん。",
                name);
            return std::nullopt;
        }
    }
    const auto bytes = ReadGameFileBytes(FileInGameFolder(name));
    if (!bytes) {
        return NoFileText;
    }
    return EncodeBase64(*bytes);
}
