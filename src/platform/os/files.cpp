#include "platform/os/files.h"

#include "platform/os/beneath.h"
#include "platform/os/folder_index.h"
#include "platform/os/regular_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sstream>
#include <stdio.h>
#include <string>
#include <strings.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

// A path found through the index: the folder that holds its last component, and that
// component's real name (or the name as given when nothing of that name exists).
struct FoundPath {
    std::string folder; // full, with a trailing '/'
    std::string name;   // empty: the path is the folder itself
    // In its folder's listing; exists also says that it can be reached without leading out.
    bool listed = false;
    bool exists = false;
    EntryKind kind = EntryKind::Folder;
    // Set while the index confines names: the root's descriptor and its full path.
    int rootFd = -1;
    std::string root;
    bool trailingSlash = false;
    // The current folder the path was given relative to; empty for a full path.
    std::string relativeTo;

    std::string Full() const { return folder + name; }
    // The path below the root, for opening beneath it.
    std::string BelowRoot() const { return Full().substr(root.size()); }
    std::string FolderBelowRoot() const { return folder.substr(root.size()); }
    bool Confined() const { return rootFd >= 0; }
    // The path in the form it was asked for.
    std::string Text() const {
        std::string text = Full();
        if (trailingSlash && !name.empty()) {
            text += '/';
        }
        return text.substr(std::min(relativeTo.size(), text.size()));
    }
};

std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    return parts;
}

bool IsDriveLetter(const std::string& component) {
    return component.size() >= 2 && component[1] == ':' &&
           ((component[0] >= 'A' && component[0] <= 'Z') ||
            (component[0] >= 'a' && component[0] <= 'z'));
}

// A name below the game folder that could leave it.
bool LeavesRoot(const std::string& below, const std::vector<std::string>& parts) {
    if (below.starts_with('/')) {
        return true;
    }
    if (!parts.empty() && IsDriveLetter(parts.front())) {
        return true;
    }
    return std::find(parts.begin(), parts.end(), "..") != parts.end();
}

// Whether a symlink that the listing shows can be opened without leading out.
bool LinkStaysBeneath(const FoundPath& found) {
    const int fd = OpenBeneath(found.rootFd, found.BelowRoot(), O_PATH, false);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

std::optional<FoundPath> Find(const std::string& path) {
    const std::string normal = NormaliseSeparators(path);
    if (normal.empty()) {
        return std::nullopt;
    }
    FoundPath found;
    std::string full = normal;
    if (!normal.starts_with('/')) {
        found.relativeTo = CurrentFolder();
        full = found.relativeTo + normal;
    }
    found.trailingSlash = full.ends_with('/');
    FolderIndex& index = InstalledFolderIndex();
    std::string base = "/";
    std::string below = full.substr(1);
    std::vector<std::string> parts;
    if (const std::string root = index.Root(); !root.empty()) {
        if (full + "/" == root) {
            full = root;
        }
        if (!full.starts_with(root)) {
            return std::nullopt;
        }
        base = root;
        below = full.substr(root.size());
        parts = Components(below);
        if (LeavesRoot(below, parts)) {
            return std::nullopt;
        }
        found.root = root;
        found.rootFd = index.RootDescriptor();
    } else {
        // Without a game folder ".." only climbs the path as written.
        for (std::string& part : Components(below)) {
            if (part != "..") {
                parts.push_back(std::move(part));
            } else if (!parts.empty()) {
                parts.pop_back();
            }
        }
    }
    found.folder = base;
    found.listed = true;
    found.exists = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto entry = index.Find(found.folder, parts[i]);
        const bool last = i + 1 == parts.size();
        if (last) {
            found.name = entry ? entry->name : parts[i];
            found.listed = entry.has_value();
            found.exists = found.listed;
            found.kind = entry ? entry->kind : EntryKind::File;
        } else if (!entry || entry->kind == EntryKind::File) {
            return std::nullopt;
        } else {
            found.folder += entry->name + "/";
        }
    }
    if (found.exists && found.kind == EntryKind::Link && found.Confined() &&
        !LinkStaysBeneath(found)) {
        found.exists = false;
    }
    return found;
}

bool IsFullPath(const std::string& path) {
    return !path.empty() && (path.front() == '/' || path.front() == '\\');
}

std::optional<FoundPath> FindExisting(const std::string& path) {
    // A loop over a missing name asks millions of times a frame: the index remembers the last
    // such name. Relative names depend on the current folder, so only full paths are remembered.
    FolderIndex& index = InstalledFolderIndex();
    if (index.KnownMissing(path)) {
        return std::nullopt;
    }
    const uint64_t generation = index.Generation();
    auto found = Find(path);
    if (!found || !found->exists) {
        if (IsFullPath(path)) {
            index.RememberMissing(path, generation);
        }
        return std::nullopt;
    }
    return found;
}

// For moving and deleting: a symlink is an entry like any other, wherever it points.
std::optional<FoundPath> FindListed(const std::string& path) {
    auto found = Find(path);
    if (!found || !found->listed || found->name.empty()) {
        return std::nullopt;
    }
    return found;
}

// Opens the path, beneath the game folder while there is one.
int OpenFound(const FoundPath& found, int flags) {
    if (found.Confined()) {
        return OpenBeneath(found.rootFd, found.BelowRoot(), flags, false);
    }
    return ::open(found.Full().c_str(), flags | O_CLOEXEC);
}

// Opens a file for reading only when it is a regular file. The open itself must not block: a named
// pipe planted in a game folder would hold it until something writes, and a device may never
// answer. Anything but a regular file is closed again at once; the blocking mode comes back for
// the reads.
int OpenRegularFile(int fd) {
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int OpenRegularFound(const FoundPath& found) {
    return OpenRegularFile(OpenFound(found, O_RDONLY | O_NONBLOCK));
}

// The folder holding the path, reached without any symlink below the game folder: moves and
// deletes act on the names in it.
int OpenHoldingFolder(const FoundPath& found) {
    if (found.Confined()) {
        return OpenBeneath(found.rootFd, found.FolderBelowRoot(), O_PATH | O_DIRECTORY, true);
    }
    return ::open(found.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

void ForgetFolder(const FoundPath& found) {
    InstalledFolderIndex().Forget(found.folder);
}

// Reads the open file to its end; empty optional when a read fails or the file is, or grows,
// larger than maxBytes. The size is looked at first, so an oversized file costs no read.
std::optional<std::vector<uint8_t>> ReadAll(int fd, uint64_t maxBytes = MaxWholeFileBytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || static_cast<uint64_t>(info.st_size) > maxBytes) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[65536];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 || bytes.size() + static_cast<uint64_t>(count) > maxBytes) {
            return std::nullopt;
        }
        if (count == 0) {
            return bytes;
        }
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += static_cast<size_t>(count);
    }
    return true;
}

// The random stamp and the dots around it that TemporaryName adds to the file's name.
constexpr size_t TemporaryNameExtraBytes = 22;

// The longest name the folder's file system takes; the common limit when it cannot tell.
size_t NameLimit(int folder) {
    const long limit = ::fpathconf(folder, _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
}

// As much of the name's front as leaves room for the stamp within the limit, ending before a
// character rather than inside one.
std::string NameWithinLimit(const std::string& name, size_t nameLimit) {
    const size_t room =
        nameLimit > TemporaryNameExtraBytes ? nameLimit - TemporaryNameExtraBytes : 0;
    if (name.size() <= room) {
        return name;
    }
    size_t keep = room;
    while (keep > 0 && (static_cast<uint8_t>(name[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return name.substr(0, keep);
}

// A name that no one can have planted in advance.
std::string TemporaryName(const std::string& name, size_t nameLimit) {
    std::array<uint8_t, 8> random{};
    if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
        const auto now =
            static_cast<uint64_t>(std::time(nullptr)) ^ static_cast<uint64_t>(::getpid());
        for (size_t i = 0; i < random.size(); ++i) {
            random[i] = static_cast<uint8_t>(now >> (i * 8));
        }
    }
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text = "." + NameWithinLimit(name, nameLimit) + ".";
    for (const uint8_t byte : random) {
        text += Hex[byte >> 4];
        text += Hex[byte & 15];
    }
    return text + ".tmp";
}

// Creates a temporary file of a fresh name for NAME in the folder, exclusively and never through a
// symlink; its descriptor, or -1. The name it got goes to temporary.
int CreateTemporary(int folder, const std::string& name, std::string& temporary) {
    const size_t nameLimit = NameLimit(folder);
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = TemporaryName(name, nameLimit);
        fd = ::openat(folder, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    return fd;
}

// Closes the temporary file and, when everything was written, renames it over NAME; with
// syncToDisk the data is on disk before the rename makes it the file. False when any step fails;
// the temporary file is then removed.
bool PutTemporaryInPlace(int folder, int fd, const std::string& temporary, const std::string& name,
                         bool written, bool syncToDisk) {
    written = (!syncToDisk || ::fsync(fd) == 0) && written;
    written = ::close(fd) == 0 && written;
    const bool renamed =
        written && ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
    if (!renamed) {
        ::unlinkat(folder, temporary.c_str(), 0);
    }
    return renamed;
}

// Writes the bytes to a temporary file of a fresh name in the folder (created exclusively, never
// through a symlink) and renames it over NAME; with syncToDisk the data is on disk before the
// rename makes it the file. False when any step fails; the temporary file is then removed.
bool ReplaceThroughTemporary(int folder, const std::string& name, std::string_view bytes,
                             bool syncToDisk) {
    std::string temporary;
    const int fd = CreateTemporary(folder, name, temporary);
    if (fd < 0) {
        return false;
    }
    return PutTemporaryInPlace(folder, fd, temporary, name, WriteAll(fd, bytes), syncToDisk);
}

// A name that TemporaryName made: ".", the file's name (or the front of it), ".", 16 lower-case hex
// digits, ".tmp".
bool IsTemporaryName(std::string_view name) {
    constexpr std::string_view Ending = ".tmp";
    constexpr size_t HexDigits = 16;
    if (name.size() < 1 + 1 + 1 + HexDigits + Ending.size() || name.front() != '.' ||
        !name.ends_with(Ending)) {
        return false;
    }
    const std::string_view stamp =
        name.substr(name.size() - Ending.size() - HexDigits - 1, HexDigits + 1);
    return stamp.front() == '.' && std::all_of(stamp.begin() + 1, stamp.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

int64_t ClockNanoseconds(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// When this process started, in nanoseconds of the wall clock that file times use, never before
// the true start; 0 when it cannot be read (and then nothing counts as older). The system gives
// the start in clock ticks since boot; the boot time it also gives is in whole seconds and may lie
// almost a second behind, so the distance between the wall clock and the boot clock is measured
// now instead, and the start is rounded up to the end of its tick.
int64_t ProcessStartNanoseconds() {
    const auto stat = ReadChosenFile("/proc/self/stat");
    if (!stat) {
        return 0;
    }
    // Field 22, counted after the command name, which may hold spaces and parentheses.
    const std::string statText(stat->begin(), stat->end());
    const size_t nameEnd = statText.rfind(')');
    std::istringstream fields(statText.substr(nameEnd == std::string::npos ? 0 : nameEnd + 1));
    std::string field;
    uint64_t startTicks = 0;
    for (int number = 3; number <= 22 && fields >> field; ++number) {
        if (number == 22) {
            startTicks = std::strtoull(field.c_str(), nullptr, 10);
        }
    }
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (startTicks == 0 || ticksPerSecond <= 0) {
        return 0;
    }
    const int64_t sinceBoot = ClockNanoseconds(CLOCK_BOOTTIME);
    const int64_t wall = ClockNanoseconds(CLOCK_REALTIME);
    const int64_t tick = 1000000000 / ticksPerSecond;
    return wall - sinceBoot + (static_cast<int64_t>(startTicks) + 1) * tick;
}

int64_t ChangedNanoseconds(const struct stat& info) {
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// Removes the leftovers in the folder and, below it, in every folder reached without a symlink.
// Depth is limited, so that no folder tree can make the walk endless.
int RemoveLeftoversBelow(int folderFd, const std::string& path, int64_t olderThan, int depth) {
    DIR* dir = ::fdopendir(folderFd);
    if (dir == nullptr) {
        ::close(folderFd);
        return 0;
    }
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode) && depth < 64) {
            const int inner = ::openat(::dirfd(dir), entry->d_name,
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) {
                removed +=
                    RemoveLeftoversBelow(inner, path + entry->d_name + "/", olderThan, depth + 1);
            }
        } else if (S_ISREG(info.st_mode) && IsTemporaryName(name) &&
                   ChangedNanoseconds(info) < olderThan &&
                   ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) {
            ++removed;
            InstalledFolderIndex().Forget(path);
        }
    }
    ::closedir(dir);
    return removed;
}

// A name a transfer gives its temporary file: anything, "_tmp", then an attempt number or none.
bool IsDownloadTemporaryName(std::string_view name) {
    const size_t at = name.rfind("_tmp");
    return at != std::string_view::npos && at > 0 &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at + 4), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

bool CarriesDownloadMark(int folderFd, const char* name) {
    // The file is opened without following a link and without waiting, then asked.
    const Descriptor file(::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    char value = 0;
    return file.valid() && ::fgetxattr(file.get(), DownloadMarkAttribute, &value, 1) >= 0;
}

bool LessIgnoringCase(const FolderEntry& a, const FolderEntry& b) {
    const int order = ::strcasecmp(a.name.c_str(), b.name.c_str());
    return order != 0 ? order < 0 : a.name < b.name;
}

} // namespace

std::string NormaliseSeparators(const std::string& path) {
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::optional<std::string> FindPath(const std::string& path) {
    auto found = FindExisting(path);
    if (!found) {
        return std::nullopt;
    }
    return found->Text();
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, uint64_t maxBytes) {
    auto found = FindExisting(path);
    if (!found) {
        return std::nullopt;
    }
    const Descriptor file(OpenRegularFound(*found));
    if (!file.valid()) {
        return std::nullopt;
    }
    return ReadAll(file.get(), maxBytes);
}

std::optional<std::vector<uint8_t>> ReadFileStart(const std::string& path, size_t maxBytes) {
    const auto file = DiskFile::Open(path);
    if (file == nullptr) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(maxBytes);
    bytes.resize(file->Read(bytes.data(), bytes.size()));
    return bytes;
}

bool FileExists(const std::string& path) {
    return FindExisting(path).has_value();
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
    std::vector<FolderEntry> entries;
    auto found = FindExisting(folder);
    if (!found) {
        return entries;
    }
    const int fd = OpenFound(*found, O_RDONLY | O_DIRECTORY);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        return entries;
    }
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info {};
        FolderEntry item;
        item.name = name;
        if (::fstatat(::dirfd(dir), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            item.isLink = S_ISLNK(info.st_mode);
            item.isFolder = S_ISDIR(info.st_mode);
            item.isFile = S_ISREG(info.st_mode);
            item.size = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
        }
        entries.push_back(item);
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), LessIgnoringCase);
    return entries;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    auto source = FindListed(from);
    auto target = Find(to);
    if (!source || !target || target->name.empty()) {
        return false;
    }
    const Descriptor sourceFolder(OpenHoldingFolder(*source));
    const Descriptor targetFolder(OpenHoldingFolder(*target));
    if (!sourceFolder.valid() || !targetFolder.valid()) {
        return false;
    }
    const bool renamed = ::renameat2(sourceFolder.get(), source->name.c_str(), targetFolder.get(),
                                     target->name.c_str(), RENAME_NOREPLACE) == 0;
    ForgetFolder(*source);
    ForgetFolder(*target);
    return renamed;
}

bool MoveReplacing(const std::string& from, const std::string& to) {
    auto source = FindListed(from);
    auto target = Find(to);
    if (!source || !target || target->name.empty()) {
        return false;
    }
    const Descriptor sourceFolder(OpenHoldingFolder(*source));
    const Descriptor targetFolder(OpenHoldingFolder(*target));
    if (!sourceFolder.valid() || !targetFolder.valid()) {
        return false;
    }
    // A folder in the way would take a moved folder whole: only files and links are moved.
    struct stat info {};
    if (::fstatat(sourceFolder.get(), source->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISDIR(info.st_mode)) {
        return false;
    }
    const bool moved = ::renameat(sourceFolder.get(), source->name.c_str(), targetFolder.get(),
                                  target->name.c_str()) == 0;
    ForgetFolder(*source);
    ForgetFolder(*target);
    return moved;
}

bool WriteChosenFile(const std::string& path, std::string_view bytes) {
    const int fd = OpenRegularForWriting(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        return false;
    }
    InstalledFolderIndex().ForgetFolderOf(path);
    const bool written = WriteAll(fd, bytes);
    return ::close(fd) == 0 && written;
}

bool WriteFileBeside(const std::string& folder, const std::string& name,
                     std::span<const uint8_t> bytes) {
    const Descriptor holder(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return holder.valid() &&
           ReplaceThroughTemporary(
               holder.get(), name,
               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), false);
}

std::optional<std::vector<uint8_t>> ReadChosenFile(const std::string& path) {
    const Descriptor file(
        OpenRegularFile(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)));
    if (!file.valid()) {
        return std::nullopt;
    }
    return ReadAll(file.get());
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    auto found = Find(path);
    if (!found || found->name.empty()) {
        return false;
    }
    const Descriptor folder(OpenHoldingFolder(*found));
    if (!folder.valid()) {
        return false;
    }
    const bool renamed = ReplaceThroughTemporary(folder.get(), found->name, bytes, true);
    ForgetFolder(*found);
    return renamed;
}

int RemoveLeftoverTemporaryFiles(const std::string& folder) {
    const int64_t started = ProcessStartNanoseconds();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || started == 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return 0;
    }
    return RemoveLeftoversBelow(fd, folder.ends_with('/') ? folder : folder + "/", started, 0);
}

int RemoveLeftoverDownloads(const std::string& folder) {
    const int64_t started = ProcessStartNanoseconds();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (dir == nullptr) {
        if (fd >= 0) {
            ::close(fd);
        }
        return 0;
    }
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        struct stat info {};
        if (started == 0 || !IsDownloadTemporaryName(entry->d_name) ||
            ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || ChangedNanoseconds(info) >= started ||
            !CarriesDownloadMark(::dirfd(dir), entry->d_name)) {
            continue;
        }
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(dir);
    InstalledFolderIndex().Forget(folder.ends_with('/') ? folder : folder + "/");
    return removed;
}

bool RewriteOneByteInPlace(const std::string& path, std::string_view bytes) {
    auto found = Find(path);
    if (!found || found->name.empty()) {
        return false;
    }
    const Descriptor folder(OpenHoldingFolder(*found));
    if (!folder.valid()) {
        return false;
    }
    const Descriptor file(
        ::openat(folder.get(), found->name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) != bytes.size()) {
        return false;
    }
    const auto old = ReadAll(file.get());
    if (!old || old->size() != bytes.size()) {
        return false;
    }
    size_t differing = 0;
    size_t at = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if ((*old)[i] != static_cast<uint8_t>(bytes[i])) {
            ++differing;
            at = i;
        }
    }
    if (differing == 0) {
        return true;
    }
    return differing == 1 &&
           ::pwrite(file.get(), bytes.data() + at, 1, static_cast<off_t>(at)) == 1;
}

void LetWritesPastTheSizeLimitFail() {
    // Ignored, the signal leaves the write to fail with EFBIG, which every writer takes as any
    // other failed write.
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

bool CreateFolder(const std::string& path) {
    auto found = Find(path);
    if (!found || found->name.empty()) {
        return false;
    }
    const Descriptor folder(OpenHoldingFolder(*found));
    if (!folder.valid()) {
        return false;
    }
    ForgetFolder(*found);
    if (::mkdirat(folder.get(), found->name.c_str(), 0755) == 0) {
        return true;
    }
    struct stat info {};
    return errno == EEXIST &&
           ::fstatat(folder.get(), found->name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode);
}

std::string ProgramFolder() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return "./";
    }
    path.resize(static_cast<size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

bool IsFolder(const std::string& path) {
    auto found = FindExisting(path);
    if (!found || found->kind == EntryKind::File) {
        return false;
    }
    const Descriptor folder(OpenFound(*found, O_PATH | O_DIRECTORY));
    return folder.valid();
}

bool IsSymlink(const std::string& path) {
    auto found = Find(path);
    return found && found->kind == EntryKind::Link && !found->name.empty();
}

std::string CurrentFolder() {
    std::string path(4096, '\0');
    if (::getcwd(path.data(), path.size()) == nullptr) {
        return "";
    }
    path.resize(std::char_traits<char>::length(path.c_str()));
    return path.ends_with('/') ? path : path + "/";
}

bool ChangeCurrentFolder(const std::string& folder) {
    auto found = FindPath(folder);
    return found && ::chdir(found->c_str()) == 0;
}

bool DeleteFile(const std::string& path) {
    auto found = FindListed(path);
    if (!found) {
        return false;
    }
    const Descriptor folder(OpenHoldingFolder(*found));
    const bool deleted = folder.valid() && ::unlinkat(folder.get(), found->name.c_str(), 0) == 0;
    ForgetFolder(*found);
    return deleted;
}

bool RemoveFolder(const std::string& path) {
    auto found = FindListed(path);
    if (!found) {
        return false;
    }
    const Descriptor folder(OpenHoldingFolder(*found));
    const bool removed =
        folder.valid() && ::unlinkat(folder.get(), found->name.c_str(), AT_REMOVEDIR) == 0;
    ForgetFolder(*found);
    InstalledFolderIndex().Forget(found->Full() + "/");
    return removed;
}

std::unique_ptr<DiskFile> DiskFile::Open(const std::string& path) {
    auto found = FindExisting(path);
    if (!found) {
        return nullptr;
    }
    const int fd = OpenRegularFound(*found);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return nullptr;
    }
    return std::unique_ptr<DiskFile>(new DiskFile(fd, static_cast<int64_t>(info.st_size)));
}

DiskFile::~DiskFile() {
    if (mapped_ != nullptr) {
        ::munmap(const_cast<uint8_t*>(mapped_), mappedSize_);
    }
    ::close(fd_);
}

bool DiskFile::IsSameFileAs(const std::string& path) const {
    const auto found = FindExisting(path);
    if (!found) {
        return false;
    }
    const Descriptor other(OpenFound(*found, O_PATH));
    return other.valid() && SameFile(fd_, other.get());
}

bool DiskFile::MapWhole() {
    if (mapped_ != nullptr) {
        return true;
    }
    if (size_ <= 0 || static_cast<uint64_t>(size_) > std::numeric_limits<size_t>::max()) {
        return false;
    }
    const auto size = static_cast<size_t>(size_);
    void* at = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd_, 0);
    if (at == MAP_FAILED) {
        return false;
    }
    mapped_ = static_cast<const uint8_t*>(at);
    mappedSize_ = size;
    return true;
}

size_t DiskFile::Read(void* buffer, size_t size) {
    const size_t count = ReadAt(buffer, size, position_);
    position_ += static_cast<int64_t>(count);
    return count;
}

size_t DiskFile::ReadAt(void* buffer, size_t size, int64_t offset) const {
    // Positional reads straight into the caller's buffer: no stream buffer, no shared position.
    if (offset < 0) {
        return 0;
    }
    // No read reaches past the largest offset, which is all the system can address.
    size = static_cast<size_t>(std::min<uint64_t>(
        size, static_cast<uint64_t>(std::numeric_limits<int64_t>::max() - offset)));
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd_, bytes + done, size - done,
                                    static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

bool DiskFile::Seek(int64_t offset, int origin) {
    const int64_t base = origin == 1 ? position_ : origin == 2 ? size_ : 0;
    if (offset < -base || offset > std::numeric_limits<int64_t>::max() - base) {
        return false;
    }
    position_ = base + offset;
    return true;
}

std::unique_ptr<AtomicFile> AtomicFile::Create(const std::string& path) {
    auto found = Find(path);
    if (!found || found->name.empty()) {
        return nullptr;
    }
    const int folder = OpenHoldingFolder(*found);
    if (folder < 0) {
        return nullptr;
    }
    std::string temporary;
    const int fd = CreateTemporary(folder, found->name, temporary);
    if (fd < 0) {
        ::close(folder);
        return nullptr;
    }
    return std::unique_ptr<AtomicFile>(
        new AtomicFile(folder, fd, found->folder, found->name, std::move(temporary)));
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlinkat(folder_, temporary_.c_str(), 0);
        InstalledFolderIndex().Forget(folderPath_);
    }
    ::close(folder_);
}

bool AtomicFile::Write(std::string_view bytes) {
    failed_ = failed_ || fd_ < 0 || !WriteAll(fd_, bytes);
    return !failed_;
}

bool AtomicFile::Commit() {
    if (fd_ < 0) {
        return false;
    }
    const bool committed = PutTemporaryInPlace(folder_, fd_, temporary_, name_, !failed_, true);
    fd_ = -1;
    InstalledFolderIndex().Forget(folderPath_);
    return committed;
}

std::unique_ptr<NewFile> NewFile::Create(const std::string& path) {
    auto found = Find(path);
    if (!found || found->name.empty()) {
        return nullptr;
    }
    const Descriptor folder(OpenHoldingFolder(*found));
    if (!folder.valid()) {
        return nullptr;
    }
    const int fd = ::openat(folder.get(), found->name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    ForgetFolder(*found);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<NewFile>(new NewFile(fd));
}

NewFile::~NewFile() {
    // A file dropped without Close was not finished and is about to go: no waiting for the disk.
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool NewFile::Write(std::string_view bytes) {
    return fd_ >= 0 && WriteAll(fd_, bytes);
}

bool NewFile::MarkAsDownload() {
    const char value = '1';
    return fd_ >= 0 && ::fsetxattr(fd_, DownloadMarkAttribute, &value, 1, 0) == 0;
}

bool NewFile::ClearDownloadMark() {
    return fd_ >= 0 && (::fremovexattr(fd_, DownloadMarkAttribute) == 0 || errno == ENODATA ||
                        errno == ENOTSUP);
}

bool NewFile::Close() {
    if (fd_ < 0) {
        return true;
    }
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return synced && closed;
}

} // namespace platform
