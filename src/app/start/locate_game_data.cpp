/*
 * Decides where the game's data lies and how the file layer must open it, then hands the chosen
 * extension and key text over. LocateGameData probes the archive that would replace the data
 * folder. When the probe reports a plain folder, ProbeDataFolderArchives probes each archive
 * inside it and stops at the first one of a mixed, unknown or too old kind. The resulting class
 * selects the key text. Any failure shows a message box and makes the function return false.
 */
#include "app/start/locate_game_data.h"

#include "app/context.h"
#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "data/archive/archive_switches.h"
#include "data/archive/stream_table.h"
#include "data/data_location.h"
#include "platform/os/files.h"
#include "platform/os/message_box.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// The caption of start-up's data errors is not translated.
constexpr const char* kErrorCaption = "Error!";

// Each text argument is passed by its c_str, so every placeholder of the catalogue text is filled
// from a std::string.
template <typename... Texts> void ShowDataError(const char16_t* key, const Texts&... texts) {
    platform::ShowMessageBox(kErrorCaption, FormatText(GetCatalogText(key), texts.c_str()...));
}

bool EndsWithIgnoringCase(const std::string& name, const std::string& ending) {
    if (name.size() < ending.size()) {
        return false;
    }
    return std::equal(ending.begin(), ending.end(),
                      name.end() - static_cast<ptrdiff_t>(ending.size()), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// Only this range counts as an archive kind the probe recognised. ArchiveClassUnknown and
// ArchiveClassOldVersion are handled as errors in the branches below.
bool IsKnownArchiveClass(int32_t archiveClass) {
    return archiveClass >= 10 && archiveClass <= 1999;
}

struct FolderProbe {
    bool usable = true;
    // The class of the last file probed; 0 when no file has the archive extension.
    int32_t archiveClass = ArchiveClassFolder;
    std::string lastName;
};

// Probes every file of the data folder that has the archive extension, in listing order.
FolderProbe ProbeDataFolderArchives() {
    const ShellGlobals& shell = ctx().shell;
    FolderProbe probe;
    bool haveArchive = false;
    int32_t archiveClass = 0;
    std::string archiveName;
    for (const platform::FolderEntry& entry : platform::ListFolder(shell.DataRoot)) {
        if (entry.isFolder || !EndsWithIgnoringCase(entry.name, shell.ArchiveExtension)) {
            continue;
        }
        const int32_t found = ProbeArchiveFile(shell.DataRoot + entry.name);
        // Recorded for every probed file, so the result is the class of the last file even when
        // that class is not a known one.
        probe.archiveClass = found;
        probe.lastName = entry.name;
        const std::string path = shell.DataFolder + entry.name;
        if (IsKnownArchiveClass(found)) {
            // Every known archive must share the first one's class. For example, an archive of
            // class 11 followed by one of class 12 stops start-up, and the message names both
            // files.
            if (haveArchive && found != archiveClass) {
                ShowDataError(
                    u"以下の2つの暗号化データの種類が異なります。\r\n暗号化のバージョンが統一"
                    u"されていなければデータを読み込むことはできません。\r\n起動を中断しま"
                    u"す。\r\n\r\n %s\r\n\r\n %s",
                    shell.DataFolder + archiveName, path);
                probe.usable = false;
                return probe;
            }
            haveArchive = true;
            archiveClass = found;
            archiveName = entry.name;
        } else if (found == ArchiveClassUnknown) {
            ShowDataError(u"以下の暗号化データは、現在の Game.exe では\r\n動作させられない未知の"
                          u"バージョンのため読み込めません。\r\n起動を中断します。\r\n\r\n %s",
                          path);
            probe.usable = false;
            return probe;
        } else if (found == ArchiveClassOldVersion) {
            ShowDataError(u"以下の暗号化データは、古すぎるフォーマットのため\r\n読み込むことができ"
                          u"ませんでした。\r\n起動を中断します。\r\n\r\n %s",
                          path);
            probe.usable = false;
            return probe;
        }
    }
    return probe;
}

std::string WithoutLastCharacter(const std::string& text) {
    return text.empty() ? text : text.substr(0, text.size() - 1);
}

std::string WithoutLeadingDot(const std::string& extension) {
    return !extension.empty() && extension.front() == '.' ? extension.substr(1) : extension;
}

} // namespace

bool LocateGameData() {
    ShellGlobals& shell = ctx().shell;
    EnableArchiveLookup(true);
    MergeDownloadedData();

    // This key, read with -1, stays in use when the switch below matches none of its cases.
    std::string keyText = ReadDataFolderName(-1, shell.ArchiveExtension);
    // For example, DataFolder "Data/" probes ExecutableFolder + "Data" + ArchiveExtension, the
    // archive that takes the folder's place.
    const std::string probePath =
        shell.ExecutableFolder + WithoutLastCharacter(shell.DataFolder) + shell.ArchiveExtension;
    int32_t archiveClass = ProbeArchiveFile(probePath);
    std::string namedPath = probePath;
    if (archiveClass == ArchiveClassMissing) {
        ShowDataError(
            u"以下のゲームデータのフォルダが見つかりませんでした、起動を中止します。\r\n\r\n %s",
            shell.ExecutableFolder + shell.DataFolder);
        return false;
    }
    if (archiveClass == ArchiveClassUnknown) {
        ShowDataError(u"以下のゲームデータの読み込みに失敗しました。起動を中止します。\r\n\r\n %s",
                      probePath);
        return false;
    }

    std::string folderKeyText;
    // The data is a folder on disk: its own key is read with 0, and the class of its last probed
    // archive decides which key is used.
    if (archiveClass == ArchiveClassFolder) {
        folderKeyText = ReadDataFolderName(0, shell.ArchiveExtension);
        const FolderProbe probe = ProbeDataFolderArchives();
        if (!probe.usable) {
            return false;
        }
        // With no archive in the folder this stays ArchiveClassFolder, which the switch sends to
        // its default case.
        archiveClass = probe.archiveClass;
        namedPath = shell.DataFolder + probe.lastName;
    }

    switch (archiveClass) {
    case ArchiveClassPlain:
        // A plain archive uses the key the data folder names, and the built-in class 10 key when
        // the folder names none.
        keyText = folderKeyText.empty() ? ArchiveKeyTextClass10 : folderKeyText;
        break;
    case ArchiveClass300:
        keyText = ArchiveKeyTextClass11;
        break;
    case ArchiveClass314:
        keyText = ArchiveKeyTextClass12;
        break;
    // namedPath is the archive beside the game folder, or the last probed file inside the data
    // folder.
    case ArchiveClassNotArchive:
    case ArchiveClassOldVersion:
        ShowDataError(
            u"以下のゲームデータが古すぎるバージョンで読み込めないか、\r\nゲームデータと認"
            u"識できませんでした。起動を中止します。\r\n\r\n %s",
            namedPath);
        return false;
    default:
        break;
    }

    // The file layer takes the extension without its dot, so ".abc" is handed over as "abc".
    SetArchiveExtension(WithoutLeadingDot(shell.ArchiveExtension));
    SetArchiveKeyText(keyText);
    SetArchiveLookupOrder(0);
    // The key text has been handed over; no copy of it stays in memory.
    std::fill(keyText.begin(), keyText.end(), '\0');
    std::fill(folderKeyText.begin(), folderKeyText.end(), '\0');
    return true;
}
