#pragma once
// Where the game's data lives, before anything is read: the probe that classifies the data folder's
// archive, the data-name files and the name store that give the archives' key text (and may change
// ArchiveExtension), the merge of files downloaded into the data folder, and the base folder of
// file commands. All of it works on plain files, never through the archive-aware file layer.
// Main thread, at start-up.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Results of ProbeArchiveFile.
constexpr int32_t ArchiveClassMissing = -1;    // neither the file nor the folder exists
constexpr int32_t ArchiveClassFolder = 0;      // no archive file, but the folder exists
constexpr int32_t ArchiveClassNotArchive = -2; // the file does not begin with "DX"
constexpr int32_t ArchiveClassUnknown = -3;    // version 8 of a kind this runtime does not know
constexpr int32_t ArchiveClassOldVersion = 9;  // a DXA archive of another version than 8
constexpr int32_t ArchiveClassPlain = 10;      // upper 16 bits of the header flags 0
constexpr int32_t ArchiveClass300 = 11;        // ... 300
constexpr int32_t ArchiveClass314 = 12;        // ... 314
constexpr int32_t ArchiveClass1000 = 1000;     // ... 1000

// The candidate base names and extensions of a data-name file, in the order they are tried; the
// extension list is also what a data-name file's extension index points into.
inline constexpr std::array<std::string_view, 5> DataNameFileBases = {"Game", "List", "Data2",
                                                                      "GameFile", "BasicData2"};
inline constexpr std::array<std::string_view, 8> DataNameFileExtensions = {
    ".zeft", ".data", ".pak", ".bin", ".assets", ".content", ".res", ".resource"};

// The layouts of the data-name file and of the name store "GameFile.data". Their check bytes hold
// these fixed values; the test-data writer writes the same.
constexpr size_t DataNameFileHeaderSize = 20;
constexpr size_t DataNameFileCheckOffset = 23735;
constexpr uint8_t DataNameFileCheckValue = 0x6B;
constexpr size_t DataNameFileTextStart = 30;
constexpr size_t DataNameFileTextSpan = 22705;
constexpr size_t DataNameFileMaxText = 127;
constexpr size_t NameStoreHeaderSize = 10;
constexpr size_t NameStoreCheckOffset = 17725;
constexpr uint8_t NameStoreCheckValue = 0xB4;
constexpr size_t NameStoreTextStart = 20;
constexpr size_t NameStoreTextSpan = 16705;
constexpr size_t NameStoreMaxText = 23;

// The key text of the data-name file: mode -1 looks beside the executable, mode 0 inside the data
// folder; any other mode gives an empty text at once. A file found sets archiveExtension to the
// extension it names. Empty when there is none, or when it is damaged (archiveExtension is then
// unchanged). In mode 0 a file whose key text is empty hands over to the name store.
std::string ReadDataFolderName(int32_t mode, std::string& archiveExtension);
// The key text of "GameFile.data" beside the executable; empty when it is missing or damaged.
std::string AccessNameStore();

// Classifies the archive at the UTF-8 path (see the ArchiveClass constants).
int32_t ProbeArchiveFile(const std::string& path);

// When the data folder holds "_NetDownloadData", moves everything in it into the data folder and
// removes it (only when it is empty by then).
void MergeDownloadedData();
// Moves every file and sub-folder of the source into the target: 1, or 0 at the first failure
// (what was moved stays moved). Names beginning with "." are skipped, and so are names that could
// lead outside the target ("\" or ":" in them), and symlinks, which are never followed; a symlink
// where a folder is to be filled is a failure. Paths longer than 259 bytes are refused.
int32_t MoveFolderTree(const std::string& source, const std::string& target);

// Kind 0 or 2: the folder itself; kind 1: the game folder; any other kind an empty text.
std::string GetBaseFolder(const std::string& folder, int32_t kind);
