#pragma once
// Plain files on disk. Game data names files as the Windows editor wrote them: any letter case,
// "\" as separator. These functions find them case-insensitively through the installed folder
// index (folder_index.h) and read "\" as "/". While the index has a game folder, a path outside
// it, or one whose part below it is absolute, starts with a drive letter or holds a ".."
// component, is found nowhere; files beneath it are opened so that no symlink leads out, and
// moves and deletes follow no symlink at all. Relative paths count from the current folder.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The path with every "\" turned into "/".
std::string NormaliseSeparators(const std::string& path);

// The real path of an existing file or folder whose components match the given ones letter case
// ignored (an exact match wins). Empty when nothing matches or the path is refused.
std::optional<std::string> FindPath(const std::string& path);

// The largest file read whole: what the 32-bit sizes of game files can hold.
constexpr uint64_t MaxWholeFileBytes = 0x7FFFFFFF;

// Reads a whole file found by FindPath. Empty optional when it cannot be opened or read, is no
// regular file (a named pipe, socket or device is never waited on), or is larger than maxBytes
// (refused by its size before any byte is read).
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path,
                                                  uint64_t maxBytes = MaxWholeFileBytes);

// The first maxBytes bytes of a file found by FindPath (all of a shorter one), for files of which
// only a head is used: the rest of a huge file is never read. Empty optional when it cannot be
// opened or is no regular file.
std::optional<std::vector<uint8_t>> ReadFileStart(const std::string& path, size_t maxBytes);

bool FileExists(const std::string& path);

struct FolderEntry {
    std::string name;
    bool isFolder = false;
    uint64_t size = 0;
    // A symlink: never followed, so neither a folder nor sized.
    bool isLink = false;
    // A regular file: what libraries that open files by name may be given (a named pipe would
    // block them).
    bool isFile = false;
};
// The entries of a folder (without "." and ".."), sorted case-insensitively by name as the Windows
// file system lists them. Empty when the folder cannot be read.
std::vector<FolderEntry> ListFolder(const std::string& folder);

// Renames without ever replacing an existing file; false when the target exists or renaming fails.
bool RenameNoReplace(const std::string& from, const std::string& to);

// Writes the bytes to a temporary file of a fresh name beside the path (created exclusively, never
// through a symlink) and renames that over the file at the path, so that readers see the old file
// or the new one, never half of one; a symlink at the path is replaced, not followed. False when
// any step fails; the old file then stays as it was and the temporary file is removed. The
// temporary name is the file's name with a dot before it and a random stamp after it; where that
// would pass the folder's name limit, the file's name in it is cut short, so that any file whose
// name fits can be written. Every atomic writer below names its temporary file so.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);
inline bool WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    return WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// When the file at the path is a regular file as long as the bytes and differs from them in one
// byte at most, writes that byte in place and answers true: a write of one byte is never seen or
// left half done, even after a crash, so it needs neither a temporary file nor a wait for the disk.
// False, with the file unchanged, in every other case; the caller then writes it another way.
bool RewriteOneByteInPlace(const std::string& path, std::string_view bytes);

// Writes a file at a path that the person running the game chose (a test aid's dump), which may
// lie outside the game folder; game data never names it. Replaces the file, never writes through a
// link at the path, nor into a pipe or device (opening never waits on one). False when any step
// fails.
bool WriteChosenFile(const std::string& path, std::string_view bytes);
// Writes the file NAME of a folder outside the game folder that the program keeps for itself (its
// cache): under a fresh temporary name (created exclusively, never through a symlink), then
// renamed over NAME. Without a wait for the disk: such a file is only made again when lost. False
// when any step fails; the temporary file is then removed.
bool WriteFileBeside(const std::string& folder, const std::string& name,
                     std::span<const uint8_t> bytes);
// Reads a whole file at a path that the person running the game chose (a test aid's script), which
// may lie outside the game folder; never through a link at the path. Empty optional when it cannot
// be opened or read, is no regular file, or is larger than MaxWholeFileBytes.
std::optional<std::vector<uint8_t>> ReadChosenFile(const std::string& path);

// Removes the temporary files that WriteFileAtomically left when an earlier run was killed while
// writing: regular files of its naming pattern, last changed before this process started, in the
// folder and every folder below it reached without a symlink. Nothing else is touched, no link
// is followed or removed. Gives the number removed.
int RemoveLeftoverTemporaryFiles(const std::string& folder);

// A transfer's temporary file carries this extended attribute while it is being filled, so that
// what a killed run left can be told from a game's own file of the same name.
constexpr const char* DownloadMarkAttribute = "user.zeft.download";

// Removes the temporary files that transfers left when an earlier run was killed: regular files
// directly in the folder whose name ends in "_tmp" and an attempt number or none, that carry the
// download mark and were last changed before this process started. No link is followed or
// removed; a file system without extended attributes keeps every file. Gives the number removed.
int RemoveLeftoverDownloads(const std::string& folder);

// Makes a write past the process's file-size limit ("ulimit -f") fail as a write to a full disk
// does, instead of the signal that would end the process: every writer then reports its failure
// and an atomic write keeps the old file. Called once at start-up, before anything is written.
void LetWritesPastTheSizeLimitFail();

// Creates one folder; an existing folder is no failure.
bool CreateFolder(const std::string& path);

// The folder holding the running program, with a trailing '/'.
std::string ProgramFolder();

// True when the path (found as FindPath finds it) is a folder.
bool IsFolder(const std::string& path);
// True when the path's last component is a symlink, wherever it points.
bool IsSymlink(const std::string& path);

// The process's current folder, with a trailing '/'; empty when it cannot be read.
std::string CurrentFolder();
// Makes the folder current; false when it cannot be entered.
bool ChangeCurrentFolder(const std::string& folder);

// Moves a file or symlink (the link itself), replacing a file or symlink of the target's name;
// false on any failure, a target folder among them.
bool MoveReplacing(const std::string& from, const std::string& to);
// Deletes a file (a symlink itself, never its target); false when it cannot.
bool DeleteFile(const std::string& path);
// Removes an empty folder; false when it is not empty or cannot be removed.
bool RemoveFolder(const std::string& path);

// One regular file opened for reading; folders, missing files, named pipes, sockets and devices
// do not open, and opening never waits on them.
class DiskFile {
public:
    // The file found as FindPath finds it; null when it cannot be opened.
    static std::unique_ptr<DiskFile> Open(const std::string& path);
    ~DiskFile();
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    // Reads up to size bytes at the position; returns the bytes read.
    size_t Read(void* buffer, size_t size);
    // Reads up to size bytes at the offset, leaving the position alone; returns the bytes read.
    // Safe to call from several threads at once.
    size_t ReadAt(void* buffer, size_t size, int64_t offset) const;
    // Origin 0 = from the start, 1 = from the position, 2 = from the end; false when the result
    // would lie before the start.
    bool Seek(int64_t offset, int origin);
    int64_t Tell() const { return position_; }
    int64_t Size() const { return size_; }
    bool AtEnd() const { return position_ >= size_; }

    // True when the path, found as Open finds it, names this very file (the same device and
    // inode), however it is spelt: in another letter case, as a hard link, or through a symlink
    // that Open would follow. False when it names nothing or another file.
    bool IsSameFileAs(const std::string& path) const;

    // Maps the whole file for reading, so that readers can take its bytes from the page cache
    // without a copy of their own; false when it cannot, and the file is still read with ReadAt.
    // Meant for files that nothing writes while they are open (a file cut shorter while mapped
    // faults where its lost part is touched).
    bool MapWhole();
    // The mapped bytes (Size() of them); empty before MapWhole or when it failed.
    std::span<const uint8_t> Mapped() const {
        return {mapped_, mapped_ != nullptr ? mappedSize_ : 0};
    }

private:
    DiskFile(int fd, int64_t size) : fd_(fd), size_(size) {}
    int fd_;
    int64_t size_;
    int64_t position_ = 0;
    const uint8_t* mapped_ = nullptr;
    size_t mappedSize_ = 0;
};

// A file written in pieces that takes its name only when it is whole, for files too large to hold
// in memory at once: the pieces go to a temporary file of a fresh name beside the path (created
// exclusively, never through a symlink), and Commit renames it over the file at the path, as
// WriteFileAtomically does. A file dropped without Commit, or whose Commit failed, is removed and
// the old file stays.
class AtomicFile {
public:
    // Null when the path is refused or the temporary file cannot be made.
    static std::unique_ptr<AtomicFile> Create(const std::string& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False once any write has failed.
    bool Write(std::string_view bytes);
    // Puts the data on disk and renames the file over the path; false when that or an earlier
    // write failed. Later calls give false.
    bool Commit();

private:
    AtomicFile(int folder, int fd, std::string folderPath, std::string name, std::string temporary)
        : folder_(folder), fd_(fd), folderPath_(std::move(folderPath)), name_(std::move(name)),
          temporary_(std::move(temporary)) {}
    int folder_;
    int fd_;
    std::string folderPath_;
    std::string name_;
    std::string temporary_;
    bool failed_ = false;
};

// A file made anew for writing, beneath the game folder while there is one: created exclusively
// and never through a symlink, so an existing file or link of the name makes Create fail. Write
// may be called from another thread than the one that created the file, one thread at a time.
class NewFile {
public:
    // Null when the file exists already or cannot be created.
    static std::unique_ptr<NewFile> Create(const std::string& path);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool Write(std::string_view bytes);
    // Sets and clears the download mark (DownloadMarkAttribute); false when the file system
    // refuses. A file that takes its final name is cleared first.
    bool MarkAsDownload();
    bool ClearDownloadMark();
    // Flushes the data to disk and closes the file; false when either fails. Later calls do
    // nothing and give true. Destroying a file that was not closed closes it without flushing.
    bool Close();

private:
    explicit NewFile(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace platform
