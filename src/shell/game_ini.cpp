#include "shell/game_ini.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "platform/os/files.h"
#include "platform/os/message_box.h"
#include "shell/game_folder.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr const char* kGameIniName = "Game.ini";
// Every key the writer produces lies well inside this block.
constexpr size_t kReadLimit = 5000;

// Game.ini lies beside the data folder, never inside an archive, so it is read as a plain file.
// Only the block that is kept is read: a huge file costs no more than a small one.
std::string ReadGameIniText(const std::string& path) {
    const auto bytes = platform::ReadFileStart(path, kReadLimit);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string WithoutBlanks(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c != ' ') {
            result += c;
        }
    }
    return result;
}

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Decimal as the C library reads it: white space skipped, an optional sign, digits up to the
// first other character; no digits give 0. Values beyond the int range stop at its ends.
int ToInt(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && IsWhiteSpace(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t{INT_MAX} + 1);
    }
    value = negative ? -value : std::min<int64_t>(value, INT_MAX);
    return static_cast<int>(value);
}

// Position just after the first "key=" of the text, or npos.
size_t ValueStart(const std::string& text, const char* key) {
    const size_t at = text.find(std::string(key) + "=");
    return at == std::string::npos ? at : at + std::char_traits<char>::length(key) + 1;
}

int ReadCharacters(const std::string& text, const char* key, size_t count, int fallback) {
    const size_t start = ValueStart(text, key);
    if (start == std::string::npos) {
        return fallback;
    }
    return ToInt(std::string_view(text).substr(start, count));
}

// Start: up to the first LF of the whole text when that LF lies after the key, else to the end.
int ReadNumber(const std::string& text, const char* key, int fallback) {
    const size_t start = ValueStart(text, key);
    if (start == std::string::npos) {
        return fallback;
    }
    const size_t firstLf = text.find('\n');
    const size_t end = firstLf != std::string::npos && firstLf >= start ? firstLf : text.size();
    return ToInt(std::string_view(text).substr(start, end - start));
}

// Up to the next LF less the character before it (the CR of a CR LF line end); without a
// following LF, to the end of the text less its last character.
std::string ReadRestOfLine(const std::string& text, const char* key) {
    const size_t start = ValueStart(text, key);
    if (start == std::string::npos) {
        return {};
    }
    const size_t lf = text.find('\n', start);
    const size_t end = lf != std::string::npos ? lf : text.size();
    return end > start ? text.substr(start, end - start - 1) : std::string();
}

// A value may not end its line early: a game could otherwise add settings lines.
std::string WithoutLineBreaks(const std::string& value) {
    std::string result;
    for (const char c : value) {
        if (c != '\r' && c != '\n') {
            result += c;
        }
    }
    return result;
}

// The template ends its first line with "\r\n" and every other line with "\n"; each becomes CR LF.
std::string WithCrLfLineEnds(const std::string& text) {
    return ReplaceAll(ReplaceAll(text, "\r\n", "\n"), "\n", "\r\n");
}

std::string FormatGameIni(int start, int frameSkip) {
    const GameIniSettings& ini = shellState().gameIni;
    const std::string proxy = WithoutLineBreaks(ini.Proxy);
    const std::string proxyPort = WithoutLineBreaks(ini.ProxyPort);
    const std::string text = FormatText(
        GetCatalogText(u"[DEFAULT]\r\nStart=%d\nSoftModeFlag=%d\nWindowModeFlag=%d\nSEandBGM=%d  "
                       u"# 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり\nFrameSkip=%d\nProxy=%s\n"
                       u"ProxyPort=%s\nScreenShotFlag=%d\nF12_Reset=%d\nDisplay_Number=%d\n"
                       u"Old_DirectX_Use=%d\nClipBoard_Use=%d\nMainText_to_ClipBoard=%d\n"
                       u"SelectedText_to_ClipBoard_F2=%d\n"),
        start, ini.SoftModeFlag, ini.WindowModeFlag, ini.SEandBGM, frameSkip, proxy.c_str(),
        proxyPort.c_str(), ini.ScreenShotFlag, ini.F12_Reset, ini.Display_Number,
        ini.Old_DirectX_Use, ini.ClipBoard_Use, ini.MainText_to_ClipBoard,
        ini.SelectedText_to_ClipBoard_F2);
    return WithCrLfLineEnds(text);
}

} // namespace

GameIniReadResult ReadGameIni() {
    const std::string text =
        WithoutBlanks(ReadGameIniText(GetExecutableFolderUtf8() + kGameIniName));
    const GameIniSettings defaults;
    GameIniSettings& ini = shellState().gameIni;

    GameIniReadResult result;
    result.start = ReadNumber(text, "Start", result.start);
    ini.SoftModeFlag = ReadCharacters(text, "SoftModeFlag", 1, defaults.SoftModeFlag);
    ini.WindowModeFlag = ReadCharacters(text, "WindowModeFlag", 2, defaults.WindowModeFlag);
    ini.SEandBGM = ReadCharacters(text, "SEandBGM", 1, defaults.SEandBGM);
    result.frameSkip = ReadCharacters(text, "FrameSkip", 1, result.frameSkip);
    ini.Proxy = ReadRestOfLine(text, "Proxy");
    ini.ProxyPort = ReadRestOfLine(text, "ProxyPort");
    ini.ScreenShotFlag = ReadCharacters(text, "ScreenShotFlag", 1, defaults.ScreenShotFlag);
    ini.F12_Reset = ReadCharacters(text, "F12_Reset", 1, defaults.F12_Reset);
    ini.Display_Number = ReadCharacters(text, "Display_Number", 1, defaults.Display_Number);
    ini.Old_DirectX_Use = ReadCharacters(text, "Old_DirectX_Use", 1, defaults.Old_DirectX_Use);
    ini.ClipBoard_Use = ReadCharacters(text, "ClipBoard_Use", 1, defaults.ClipBoard_Use);
    ini.MainText_to_ClipBoard =
        ReadCharacters(text, "MainText_to_ClipBoard", 1, defaults.MainText_to_ClipBoard);
    ini.SelectedText_to_ClipBoard_F2 = ReadCharacters(text, "SelectedText_to_ClipBoard_F2", 1,
                                                      defaults.SelectedText_to_ClipBoard_F2);

    result.softMode = ini.SoftModeFlag;
    result.windowMode = ini.WindowModeFlag;
    result.soundSwitch = ini.SEandBGM;
    return result;
}

bool WriteGameIni(int start, int frameSkip) {
    const std::string path = GetExecutableFolderUtf8() + kGameIniName;
    const std::string text = FormatGameIni(start, frameSkip);
    // Start-up marks itself as in progress and then as finished: those writes change the one digit
    // of Start, which is written in place without waiting for the disk. Any other change replaces
    // the file whole.
    if (platform::RewriteOneByteInPlace(path, text) || platform::WriteFileAtomically(path, text)) {
        return true;
    }
    platform::ShowMessageBox(GetCatalogText(u"書き込みエラー"),
                             GetCatalogText(u"Game.iniに書き込めませんでした。\r\n"
                                            u"アクセス権限などをご確認下さい。"));
    return false;
}
