/*
 * Keeps plain disk files and folder searches behind numeric handles in the shared file-layer
 * state, with one lock guarding both maps and the handle counters. Opening stores a
 * platform::DiskFile under a fresh handle, and every later file call looks that handle up again. A
 * search lists and matches the whole folder at once, then hands out the stored matches one per
 * call. Handles stay valid until they are closed or CloseAllDiskFiles clears both maps.
 */
#include "data/archive/disk_stream.h"

#include "data/archive/file_layer_state.h"
#include "platform/os/files.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

DiskFiles& diskFiles() {
    return fileLayerState().diskFiles;
}

// Null for a handle that was never issued or is already closed; each caller turns that into its
// own failure value.
platform::DiskFile* FileOf(uint32_t handle) {
    DiskFiles& state = diskFiles();
    std::lock_guard guard(state.lock);
    auto it = state.files.find(handle);
    return it != state.files.end() ? it->second.get() : nullptr;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// '*' matches any run, '?' any one byte; letter case ignored.
bool MatchesGlob(std::string_view name, std::string_view pattern) {
    // Backtracking match: the last '*' and the name position it started at are remembered, and on
    // a mismatch the star takes one more name byte. Example: "ab.txt" against "*.txt" retries from
    // n=1 and then n=2, where ".txt" matches.
    size_t n = 0;
    size_t p = 0;
    size_t starPattern = std::string_view::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the pattern match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

uint32_t OpenDiskFile(const std::string& path, int32_t /*cacheFlag*/, int32_t /*blockReadFlag*/,
                      int32_t /*backgroundFlag*/) {
    auto file = platform::DiskFile::Open(path);
    if (file == nullptr) {
        return 0;
    }
    DiskFiles& state = diskFiles();
    std::lock_guard guard(state.lock);
    const uint32_t handle = state.nextHandle++;
    // The counter skips 0 when it wraps, because 0 is the failure result of OpenDiskFile.
    if (state.nextHandle == 0) {
        state.nextHandle = 1;
    }
    state.files[handle] = std::move(file);
    return handle;
}

int32_t CloseDiskFile(uint32_t handle) {
    DiskFiles& state = diskFiles();
    std::lock_guard guard(state.lock);
    return state.files.erase(handle) == 1 ? 0 : -1;
}

int64_t TellDiskFile(uint32_t handle) {
    platform::DiskFile* file = FileOf(handle);
    return file != nullptr ? file->Tell() : -1;
}

int32_t SeekDiskFile(uint32_t handle, int64_t offset, int32_t origin) {
    platform::DiskFile* file = FileOf(handle);
    return file != nullptr && file->Seek(offset, origin) ? 0 : -1;
}

size_t ReadDiskFile(void* buffer, size_t elementSize, size_t count, uint32_t handle) {
    platform::DiskFile* file = FileOf(handle);
    // The count check keeps elementSize * count from overflowing.
    if (file == nullptr || elementSize == 0 || count > SIZE_MAX / elementSize) {
        return 0;
    }
    // Only whole elements are counted: 10 bytes read with elementSize 4 returns 2.
    return file->Read(buffer, elementSize * count) / elementSize;
}

int32_t IsDiskFileAtEnd(uint32_t handle) {
    platform::DiskFile* file = FileOf(handle);
    if (file == nullptr) {
        return -1;
    }
    return file->AtEnd() ? -1 : 0;
}

// Reads finish before they return, so any open handle reports idle.
int32_t IsDiskFileIdle(uint32_t handle) {
    return FileOf(handle) != nullptr ? 1 : -1;
}

int32_t IsDiskFileInArchive(uint32_t /*handle*/) {
    return 0;
}

int32_t ChangeDiskFolder(const std::string& path) {
    return platform::ChangeCurrentFolder(path) ? 0 : -1;
}

int32_t GetDiskFolder(std::string& folder) {
    folder = platform::CurrentFolder();
    return 0;
}

int32_t GetDiskFolderWide(std::string& folder) {
    return GetDiskFolder(folder);
}

int32_t StartDiskFileSearch(const std::string& pattern, FileInfoRecord& info) {
    const std::string normal = platform::NormaliseSeparators(pattern);
    const size_t split = normal.rfind('/');
    const std::string folder = split == std::string::npos ? "." : normal.substr(0, split + 1);
    const std::string namePattern = split == std::string::npos ? normal : normal.substr(split + 1);
    DiskSearch search;
    for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
        if (MatchesGlob(entry.name, namePattern)) {
            FileInfoRecord match;
            match.name = entry.name;
            match.isFolder = entry.isFolder ? 1 : 0;
            match.size = entry.size;
            search.matches.push_back(match);
        }
    }
    // No handle is made when nothing matches.
    if (search.matches.empty()) {
        return -1;
    }
    // The first match is returned at once, so the next call to Continue starts at the second.
    info = search.matches[0];
    search.next = 1;
    // The lock is taken only to register the search; the folder listing runs without it.
    DiskFiles& state = diskFiles();
    std::lock_guard guard(state.lock);
    const int32_t handle = state.nextSearch++;
    state.searches[handle] = std::move(search);
    return handle;
}

int32_t ContinueDiskFileSearch(int32_t handle, FileInfoRecord& info) {
    DiskFiles& state = diskFiles();
    std::lock_guard guard(state.lock);
    auto it = state.searches.find(handle);
    // A search that has run out returns -1 but stays registered until CloseDiskFileSearch removes
    // it.
    if (it == state.searches.end() || it->second.next >= it->second.matches.size()) {
        return -1;
    }
    info = it->second.matches[it->second.next++];
    return 0;
}

int32_t CloseDiskFileSearch(int32_t handle) {
    DiskFiles& state = diskFiles();
    std::lock_guard guard(state.lock);
    return state.searches.erase(handle) == 1 ? 0 : -1;
}

void CloseAllDiskFiles() {
    DiskFiles& state = diskFiles();
    std::lock_guard guard(state.lock);
    // After this, every handle issued earlier is unknown to all the calls above.
    state.files.clear();
    state.searches.clear();
}
