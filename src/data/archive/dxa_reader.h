#pragma once
// One open DXA archive: its header, its decoded header block with the name, file and folder
// tables, its key, and where its bytes lie (a disk file kept open, an image read whole into
// memory, or an image in the caller's memory). Every table entry is checked against the header
// block before it is read, so a damaged archive yields "not found", never a read outside it.
// Names and paths handed to these functions are in the archive's code page.

#include "data/archive/archive_names.h"
#include "data/archive/dxa_format.h"
#include "platform/os/files.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The entries of one folder by search form, so that a name is found without comparing it with
// every entry: for each form the first entry that bears it, and per entry the next one with the
// same form (entries in folder order; -1 ends a chain). Entries whose name cannot be read are left
// out, as they never match.
struct ArchiveFolderIndex {
    std::unordered_map<std::string_view, uint32_t> firstWithForm;
    std::vector<uint32_t> nextWithForm;
};
constexpr uint32_t ArchiveIndexEnd = UINT32_MAX;

struct ArchiveRecord {
    ArchiveHeader header;
    uint32_t codePage = 0;
    // Archives read from disk keep their file open.
    std::unique_ptr<platform::DiskFile> diskFile;
    // Archives held in memory: the image read whole or privately copied (owned), or the caller's.
    std::vector<uint8_t> ownImage;
    uint8_t* image = nullptr;
    uint64_t imageSize = 0;
    // The stored blocks of the image are descrambled in place (false: read-only image, descrambled
    // as it is read).
    bool imageDescrambled = false;
    // The caller's image was descrambled in place and is scrambled back at close.
    bool scrambleBackOnClose = false;
    // Archives from the caller's memory: the caller's image (also when a private copy is used).
    const uint8_t* callerImage = nullptr;
    std::vector<uint8_t> headerBlock;
    uint64_t fileTable = 0;
    uint64_t folderTable = 0;
    // Offset in the folder table of the current folder; operations that walk restore it.
    uint64_t currentFolder = 0;
    // The real path of the archive file (disk archives), or the name it was given.
    std::string path;
    bool noKey = false;
    ArchiveKey key{};
    std::string keyText;
    // The folders looked up so far, by offset in the folder table; each is indexed at its first
    // lookup (its forms point into headerBlock, which stays as it is while the record is open).
    mutable std::unordered_map<uint64_t, ArchiveFolderIndex> folderIndexes;

    bool IsOpen() const { return diskFile != nullptr || image != nullptr; }
    uint64_t ArchiveSize() const;
};

// Each gives 0, or -1 with nothing kept open or allocated. An unset key text means the built-in
// default key text; a longer one is cut to 63 bytes. Opening into an open record fails.
int32_t OpenArchiveByPath(ArchiveRecord& record, const std::string& path,
                          const std::optional<std::string>& keyText);
// Reads the whole archive into memory and descrambles every file in place. Loads are synchronous;
// the background flag changes nothing.
int32_t LoadArchiveIntoMemory(ArchiveRecord& record, const std::string& path,
                              const std::optional<std::string>& keyText, bool background);
// An archive in the caller's memory (names taken as code page 932). With copy a private copy is
// used. Otherwise, unless read-only or without key, the caller's image is descrambled in place
// and scrambled back at close; it must outlive the record.
int32_t OpenArchiveInMemory(ArchiveRecord& record, std::span<uint8_t> image, bool copy,
                            bool readOnly, const std::optional<std::string>& keyText,
                            const std::string& path);
// Frees everything and leaves the record empty; 0 (also for a record that is not open).
int32_t CloseArchive(ArchiveRecord& record);
// Loads complete before the call returns, so nothing is ever pending: 1.
int32_t FinishArchiveAsyncLoad(ArchiveRecord& record);
// Scrambles or descrambles the stored block of every file below the folder, in place.
void XorArchiveImageTree(ArchiveRecord& record, uint64_t folder);

struct ArchiveName {
    uint16_t units = 0;
    uint16_t checkSum = 0;
    std::string_view form;
    // The name as written, up to its zero unit.
    std::string_view written;
};

std::optional<ArchiveFolderEntry> ArchiveFolderAt(const ArchiveRecord& record, uint64_t offset);
std::optional<ArchiveFileEntry> ArchiveFileEntryAt(const ArchiveRecord& record, uint64_t offset);
std::optional<ArchiveName> ArchiveNameAt(const ArchiveRecord& record, uint64_t offset);
// The entries of a folder that lie inside the header block (at most its entry count).
uint64_t ArchiveFolderEntryCount(const ArchiveRecord& record, const ArchiveFolderEntry& folder);
// The index-th entry of a folder (index below ArchiveFolderEntryCount).
ArchiveFileEntry ArchiveFolderEntryAt(const ArchiveRecord& record, const ArchiveFolderEntry& folder,
                                      uint64_t index);
bool MatchesSearchName(const ArchiveName& name, const ArchiveSearchName& search);

// Makes the first sub-folder of the current folder that matches the name current: 0, or -1.
int32_t EnterArchiveSubfolder(ArchiveRecord& record, const ArchiveSearchName& name);
// Walks a folder path from the current folder ("." stays, "\" or "/" is the root, ".." the
// parent, a leading separator starts at the root). On failure the current folder returns to where
// it was when restore is set. The search name of the last component examined is copied out.
int32_t ChangeArchiveFolderPath(ArchiveRecord& record, std::string_view path, bool restore,
                                ArchiveSearchName* lastName);

struct ArchiveFileLocation {
    ArchiveFileEntry entry;
    // Offset in the folder table of the folder that holds the file.
    uint64_t folder = 0;
};
// The file (never a folder) at the path below the current folder; the current folder is restored.
std::optional<ArchiveFileLocation> FindArchiveFileEntry(ArchiveRecord& record,
                                                        std::string_view path);
// The offset in the archive of a file's stored data and its size; the path is UTF-8. 0, or -1.
int32_t GetArchivedFileLocation(ArchiveRecord& record, const std::string& path, uint64_t& offset,
                                uint64_t& size);
// The memory image of an archive held in memory, else null.
uint8_t* GetArchivedFileImage(ArchiveRecord& record);

// The source of a file's own key: the key text, the file's search form, then the search forms of
// its folders from the innermost outwards without the root. nullopt when it would pass
// MaxFileKeySource bytes or the folder chain is damaged.
std::optional<std::vector<uint8_t>> BuildFileKeySource(const ArchiveRecord& record, uint64_t folder,
                                                       const ArchiveFileEntry& entry);
// The key of the file, from its source; nullopt as above.
std::optional<ArchiveKey> ArchiveFileKey(const ArchiveRecord& record, uint64_t folder,
                                         const ArchiveFileEntry& entry);

// Where a file's stored block lies in the archive and how long it is; nullopt when it does not lie
// inside the archive.
struct StoredBlock {
    uint64_t position = 0;
    uint64_t length = 0;
};
std::optional<StoredBlock> LocateStoredBlock(const ArchiveRecord& record,
                                             const ArchiveFileEntry& entry);
