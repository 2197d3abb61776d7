/*
 * Implements the shared helpers: path checks and folder chains for files that events write, a CR
 * LF text writer, Base64 and URL encoding, clipboard transfers through UTF-16, the movie-name test
 * and the chip-number mapping. CreateFoldersForPath vets a path with NamesFoldersBelowBase, which
 * is looser than IsSafeRelativePath on "%", "./" and ".\". It also records the folders it made, so
 * that RemoveFoldersMade can undo them in reverse. The text helpers stop at the first zero byte,
 * so a buffer carrying a terminator writes or copies only its text.
 */
#include "data/helpers.h"

#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "platform/os/clipboard.h"
#include "platform/os/code_page.h"
#include "platform/os/files.h"
#include "platform/os/message_box.h"
#include "shell/error_reporter.h"
#include "shell/shell_state.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

std::string_view UpToTerminator(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Splits at each '/' or '\' and compares every piece with "..". For the last piece end is npos, so
// end - start wraps and substr takes the rest. Example: "a/../b" is caught at its second piece,
// while "a..b/c" has no such piece.
bool HasParentComponent(std::string_view path) {
    size_t start = 0;
    while (true) {
        const size_t end = path.find_first_of("/\\", start);
        if (path.substr(start, end - start) == "..") {
            return true;
        }
        if (end == std::string_view::npos) {
            return false;
        }
        start = end + 1;
    }
}

// Whether the folders a path names stay below the base folder: no leading separator (an
// absolute path or a server name), no drive letter and no ".." (refused as a component and from
// the second character on, as the path-safety test does). "%", "./" and ".\" name nothing outside,
// so unlike the path-safety test they pass.
bool NamesFoldersBelowBase(std::string_view path) {
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
        return false;
    }
    // The ".." search starts at the second character, so a leading ".." is left to
    // HasParentComponent. "../a" is refused, but "..a/b" passes.
    return !Contains(path, ":") && path.find("..", 1) == std::string_view::npos &&
           !HasParentComponent(path);
}

void ShowWriteError(const std::string& fileName) {
    const std::string text = FormatText(
        GetCatalogText(u"%sに書き込めませんでした。\r\nアクセス権限などをご確認下さい。"),
        fileName.c_str());
    platform::ShowMessageBox(GetCatalogText(u"書き込みエラー"), text);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool PassesUrlEncoding(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '&' ||
           c == '*' || c == '-' || c == '.' || c == '=' || c == '_';
}

} // namespace

std::u16string GetExecutableFolder() {
    return platform::MultiByteToWide(platform::CodePageUtf8, shellState().shell.ExecutableFolder);
}

std::string CreateFoldersForPath(std::string path, const std::string& baseFolder,
                                 std::vector<std::string>* made) {
    if (!NamesFoldersBelowBase(path)) {
        return {};
    }
    // Separators are unified before ".." is cut and "//" folded. Example: "..x\y\f.txt" becomes
    // "..x/y/f.txt", then "x/y/f.txt". That makes base + "x/" and base + "x/y/" and returns
    // "f.txt".
    path = ReplaceAll(std::move(path), "\\", "/");
    path = ReplaceAll(std::move(path), "..", "");
    path = ReplaceAll(std::move(path), "//", "/");

    // A one-character path names no folder. A trailing "/" still makes its last folder but returns
    // an empty file name.
    if (path.size() > 1) {
        std::string folder = baseFolder;
        size_t start = 0;
        for (size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', start)) {
            folder += path.substr(start, slash - start);
            folder += '/';
            // Checking existence before creating keeps folders that were already there out of
            // made, so RemoveFoldersMade never removes them. Without made, no check is done.
            const bool existed = made != nullptr && platform::FileExists(folder);
            if (platform::CreateFolder(folder) && made != nullptr && !existed) {
                made->push_back(folder);
            }
            start = slash + 1;
        }
    }
    const size_t lastSlash = path.rfind('/');
    return lastSlash == std::string::npos ? path : path.substr(lastSlash + 1);
}

void RemoveFoldersMade(const std::vector<std::string>& made) {
    // Reverse order takes inner folders first, since an outer folder can only be empty once they
    // are gone.
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
        platform::RemoveFolder(*folder);
    }
}

bool IsSafeRelativePath(std::string_view path, bool checkParentReferences) {
    // A leading separator makes the path absolute; it also covers "//" and "\\" server names.
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
        return false;
    }
    if (path.find("..", 1) != std::string_view::npos) {
        return false;
    }
    if (Contains(path, ":") || Contains(path, "%") || Contains(path, ".\\") ||
        Contains(path, "./")) {
        return false;
    }
    if (checkParentReferences && (Contains(path, "../") || Contains(path, "..\\"))) {
        return false;
    }
    return !HasParentComponent(path);
}

bool WriteTextFile(std::string_view text, const std::string& fileName) {
    std::string bytes;
    // Every line feed gets a carriage return in front, so "a\nb" is written as "a\r\nb".
    for (const char c : UpToTerminator(text)) {
        if (c == '\n') {
            bytes += '\r';
        }
        bytes += c;
    }
    const bool written = platform::WriteFileAtomically(fileName, bytes);
    if (!written) {
        ShowWriteError(fileName);
    }
    return written;
}

std::string EncodeBase64(std::span<const uint8_t> bytes) {
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Every group of up to three bytes gives four characters. For example, 5 bytes reserve (5 + 2)
    // / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - i);
        // The missing bytes of a short last group stay zero, and their characters become '='.
        // Example: 0x4D 0x61 gives group 0x4D6100, indices 19, 22 and 4, and the text "TWE=".
        uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
        if (count > 1) {
            group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        }
        if (count > 2) {
            group |= bytes[i + 2];
        }
        text += Alphabet[(group >> 18) & 0x3F];
        text += Alphabet[(group >> 12) & 0x3F];
        text += count > 1 ? Alphabet[(group >> 6) & 0x3F] : '=';
        text += count > 2 ? Alphabet[group & 0x3F] : '=';
    }
    return text;
}

std::string UrlEncode(std::string_view text) {
    static constexpr char HexDigits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        if (PassesUrlEncoding(c)) {
            encoded += c;
        } else if (c == ' ') {
            encoded += '+';
        } else {
            // The unsigned cast keeps bytes above 0x7F whole for the shifts, so the byte 0xC3
            // becomes "%C3".
            const auto byte = static_cast<uint8_t>(c);
            encoded += '%';
            encoded += HexDigits[byte >> 4];
            encoded += HexDigits[byte & 0x0F];
        }
    }
    return encoded;
}

bool CopyTextToClipboard(std::string_view text) {
    text = UpToTerminator(text);
    if (text.empty()) {
        return false;
    }
    // The clipboard holds UTF-16: passing through it turns invalid bytes into U+FFFD.
    const std::u16string wide = platform::MultiByteToWide(platform::CodePageUtf8, text);
    return platform::SetClipboardText(platform::WideToMultiByte(platform::CodePageUtf8, wide));
}

std::u16string GetClipboardText() {
    const std::optional<std::string> text = platform::GetClipboardText();
    if (!text) {
        return {};
    }
    std::u16string wide = platform::MultiByteToWide(platform::CodePageUtf8, *text);
    return wide.substr(0, wide.find(u'\0'));
}

bool IsMovieFileName(std::string_view name) {
    // The dot must sit fourth from the end, so ".mp4" alone counts and "a.mpeg" does not. Only
    // ASCII letters are lowered.
    if (name.size() < 4 || name[name.size() - 4] != '.') {
        return false;
    }
    std::string extension;
    for (const char c : name.substr(name.size() - 3)) {
        extension += LowerAscii(c);
    }
    return extension == "avi" || extension == "mpg" || extension == "mp4" || extension == "ogv";
}

int32_t ConvertChipNumber(int32_t chip) {
    if (chip >= 0 && chip <= 7) {
        return chip;
    }
    if (chip >= 8) {
        // Wraps rather than overflows for absurd numbers.
        return static_cast<int32_t>(static_cast<uint32_t>(chip) + 24u);
    }
    // -3 - (-11) = 8 and -3 - (-34) = 31, while 8 and up become 32 and more, so the two ranges
    // never meet.
    if (chip >= -34 && chip <= -11) {
        return -3 - chip;
    }
    const std::string message =
        GetCatalogText(u"チップ番号変換に失敗しました、開発者に連絡してください");
    // Numbers -1 to -10 and below -34 end here: they are reported with the event's location and
    // give 0.
    ReportError(true, message, FormatText(GetCatalogText(u"変換しようとしたチップ番号 [%d]"), chip),
                FormatEventLocation());
    return 0;
}
