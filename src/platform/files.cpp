/*
 * Wraps POSIX file calls for a game that names paths with either separator and in any letter case.
 * NormaliseSeparators turns backslashes into slashes, and FindPath then matches each missing
 * component against its folder with case ignored. ReadWholeFile, FileExists, ListFolder, IsFolder,
 * ChangeCurrentFolder and DiskFile::Open resolve through FindPath first. The writers, renames,
 * copies, deletes and LastWriteTime take their paths exactly as given. DiskFile keeps its own read
 * position and seeks the stream only when a read finds it moved, so Seek never touches the file.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <stdio.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The entry of the folder whose name equals the wanted one, letter case ignored.
std::optional<std::string> FindEntryIgnoringCase(const std::string& folder,
                                                 const std::string& wanted) {
    // An empty folder means the current one: a relative path's first component has nothing
    // resolved before it.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    // The first match in readdir order wins, so when two entries differ only in case, the
    // directory's order decides which is used.
    while (dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, wanted.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool LessIgnoringCase(const FolderEntry& a, const FolderEntry& b) {
    const int order = ::strcasecmp(a.name.c_str(), b.name.c_str());
    // Names equal but for case fall back to byte order, e.g. "Save" before "save", so the sorted
    // order is fully fixed.
    return order != 0 ? order < 0 : a.name < b.name;
}

} // namespace

std::string NormaliseSeparators(const std::string& path) {
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::optional<std::string> FindPath(const std::string& path) {
    const std::string normal = NormaliseSeparators(path);
    if (normal.empty()) {
        return std::nullopt;
    }
    // The exact path is tried first; the component walk runs only when that fails.
    if (Exists(normal)) {
        return normal;
    }
    // Walk the components, matching each one letter case ignored where the exact name is missing.
    std::string resolved = normal.starts_with('/') ? "/" : "";
    size_t start = resolved.size();
    // `<=` lets the text after the last slash be read as a component. For "Data/save.dat", with
    // only "data/SAVE.DAT" on disk, this resolves "data/" and then "data/SAVE.DAT".
    while (start <= normal.size()) {
        size_t end = normal.find('/', start);
        if (end == std::string::npos) {
            end = normal.size();
        }
        const std::string component = normal.substr(start, end - start);
        // Doubled and trailing slashes give empty components, which are skipped: "a//b" resolves
        // as "a/b".
        if (!component.empty()) {
            std::string candidate = resolved + component;
            if (!Exists(candidate)) {
                auto match = FindEntryIgnoringCase(resolved, component);
                if (!match) {
                    return std::nullopt;
                }
                candidate = resolved + *match;
            }
            resolved = candidate;
            // A slash is kept after every component that had text after it, so "a/" still resolves
            // to "a/".
            if (end < normal.size()) {
                resolved += '/';
            }
        }
        start = end + 1;
    }
    return resolved;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
    auto found = FindPath(path);
    if (!found) {
        return std::nullopt;
    }
    FILE* file = std::fopen(found->c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    // Reads in 64 KiB pieces until fread gives 0; ferror then tells a read error from the end of
    // the file.
    uint8_t chunk[65536];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    return bytes;
}

bool FileExists(const std::string& path) {
    return FindPath(path).has_value();
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    auto found = FindPath(folder);
    if (!found) {
        return entries;
    }
    DIR* dir = ::opendir(found->c_str());
    if (dir == nullptr) {
        return entries;
    }
    // Adds a slash only when the resolved folder lacks one, so names join as prefix + name.
    const std::string prefix = found->ends_with('/') ? *found : *found + "/";
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info {};
        FolderEntry item;
        item.name = name;
        // An entry whose stat fails is still listed, with FolderEntry's default kind and size.
        if (::stat((prefix + name).c_str(), &info) == 0) {
            item.isFolder = S_ISDIR(info.st_mode);
            // Folders report size 0.
            item.size = item.isFolder ? 0 : static_cast<uint64_t>(info.st_size);
        }
        entries.push_back(item);
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), LessIgnoringCase);
    return entries;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    // Fails instead of replacing when the target exists. Relative paths are taken from the current
    // folder.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    // The temporary file sits beside the target so that the rename stays within one folder.
    // O_TRUNC discards any left-over temporary file.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool written = true;
    size_t done = 0;
    while (written && done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write interrupted before writing anything is retried. A write of 0 bytes or an error
        // ends the loop as a failure.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        written = count > 0;
        done += written ? static_cast<size_t>(count) : 0;
    }
    // The data must be on disk before the rename makes it the file.
    written = ::fsync(fd) == 0 && written;
    // fsync and close run even after a failed write, so the descriptor is always closed. The
    // rename then replaces any existing file in one step.
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temporary.c_str(), path.c_str()) == 0) {
        return true;
    }
    ::unlink(temporary.c_str());
    return false;
}

bool CreateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) {
        return true;
    }
    struct stat info {};
    // True when the folder already exists. A file at that path gives EEXIST but fails the S_ISDIR
    // test. errno is read before stat can change it.
    return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ProgramFolder() {
    std::string path(4096, '\0');
    // readlink does not add a terminator, so the returned length sets the string's size.
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return "./";
    }
    path.resize(static_cast<size_t>(length));
    // "/usr/games/run" gives "/usr/games/". A path with no slash gives "", because npos + 1 wraps
    // to 0.
    return path.substr(0, path.rfind('/') + 1);
}

bool IsFolder(const std::string& path) {
    auto found = FindPath(path);
    struct stat info {};
    return found && ::stat(found->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string CurrentFolder() {
    std::string path(4096, '\0');
    if (::getcwd(path.data(), path.size()) == nullptr) {
        return "";
    }
    // getcwd writes a terminated string into the padded buffer; the size is cut to it and a slash
    // is appended.
    path.resize(std::char_traits<char>::length(path.c_str()));
    return path.ends_with('/') ? path : path + "/";
}

bool ChangeCurrentFolder(const std::string& folder) {
    auto found = FindPath(folder);
    return found && ::chdir(found->c_str()) == 0;
}

bool CopyFileReplacing(const std::string& from, const std::string& to) {
    FILE* source = std::fopen(from.c_str(), "rb");
    if (source == nullptr) {
        return false;
    }
    FILE* target = std::fopen(to.c_str(), "wb");
    if (target == nullptr) {
        std::fclose(source);
        return false;
    }
    uint8_t chunk[65536];
    size_t count = 0;
    bool written = true;
    // Copying stops at the first short write. The target is opened with "wb", which truncates it.
    while (written && (count = std::fread(chunk, 1, sizeof chunk, source)) > 0) {
        written = std::fwrite(chunk, 1, count, target) == count;
    }
    const bool readFailed = std::ferror(source) != 0;
    std::fclose(source);
    // The target's fclose result counts, since buffered data is written out then.
    return std::fclose(target) == 0 && written && !readFailed;
}

bool DeleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool RemoveFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}

std::unique_ptr<DiskFile> DiskFile::Open(const std::string& path) {
    auto found = FindPath(path);
    if (!found) {
        return nullptr;
    }
    FILE* file = std::fopen(found->c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    struct stat info {};
    // Only regular files open. The size is taken once here and used for seeks from the end.
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return std::unique_ptr<DiskFile>(new DiskFile(file, static_cast<int64_t>(info.st_size)));
}

DiskFile::~DiskFile() {
    std::fclose(file_);
}

size_t DiskFile::Read(void* buffer, size_t size) {
    if (size == 0) {
        return 0;
    }
    // Seeks only when the stream's position differs from the tracked one. A failed seek reads
    // nothing and leaves the position unchanged.
    if (::ftello(file_) != position_ && ::fseeko(file_, position_, SEEK_SET) != 0) {
        return 0;
    }
    const size_t count = std::fread(buffer, 1, size, file_);
    // The position moves by the bytes actually read, which is fewer near the end.
    position_ += static_cast<int64_t>(count);
    return count;
}

bool DiskFile::Seek(int64_t offset, int origin) {
    // Origin 1 counts from the current position, 2 from the size, anything else from 0. With size
    // 100, Seek(-10, 2) sets 90.
    const int64_t base = origin == 1 ? position_ : origin == 2 ? size_ : 0;
    // Rejects a negative result (Seek(-101, 2) with size 100) and any sum past the int64 maximum.
    // Positions past the end are allowed; reads there return 0.
    if (offset < -base || offset > std::numeric_limits<int64_t>::max() - base) {
        return false;
    }
    position_ = base + offset;
    return true;
}

std::optional<int64_t> LastWriteTime(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // Nanoseconds since the epoch: 3 s and 250 ns give 3000000250.
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

int64_t FileSystemNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The same realtime clock and unit as LastWriteTime, so the two can be compared directly.
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace platform
