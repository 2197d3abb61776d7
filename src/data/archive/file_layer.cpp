/*
 * Maps the kit's positive handles to stream handles of the installed stream table, kept in the
 * KitFiles map under its lock, and passes reads, sizes and searches straight to that table. A
 * handle lives from OpenReadFile to DeleteHandle. The shared state is one function-local static
 * whose constructor hands its folder index to the platform's file functions.
 */
#include "data/archive/file_layer.h"

#include "data/archive/archive_aware_file.h"
#include "data/archive/archive_cache.h"
#include "data/archive/archive_switches.h"
#include "data/archive/disk_stream.h"
#include "data/archive/file_layer_state.h"
#include "data/archive/stream_table.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace {

KitFiles& kitFiles() {
    return fileLayerState().kitFiles;
}

// The stream is copied out under the lock, so callers use the table without holding it.
std::optional<uint32_t> StreamOf(int32_t handle) {
    KitFiles& state = kitFiles();
    std::lock_guard guard(state.lock);
    auto it = state.streams.find(handle);
    if (it == state.streams.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace

int32_t OpenReadFile(const std::string& path) {
    const uint32_t stream = InstalledStreamTable().open(path, 0, 0, 0);
    if (stream == 0) {
        return 0;
    }
    KitFiles& state = kitFiles();
    std::lock_guard guard(state.lock);
    const int32_t handle = state.nextHandle;
    // Wraps from INT32_MAX back to 1, so handles stay positive and 0 stays free to mean failure.
    state.nextHandle = state.nextHandle == INT32_MAX ? 1 : state.nextHandle + 1;
    state.streams[handle] = stream;
    return handle;
}

int64_t ReadFileSize(const std::string& path) {
    const StreamTable& table = InstalledStreamTable();
    const uint32_t stream = table.open(path, 0, 0, 0);
    if (stream == 0) {
        return -1;
    }
    // Seeking with mode 2 moves to the end, so the position told there is the size.
    table.seek(stream, 0, 2);
    const int64_t size = table.tell(stream);
    table.close(stream);
    return size;
}

int64_t ReadFileSizeByHandle(int32_t handle) {
    auto stream = StreamOf(handle);
    if (!stream) {
        return -1;
    }
    const StreamTable& table = InstalledStreamTable();
    // The position is kept and restored with a seek from the start (mode 0): at 10 of 100 bytes,
    // 100 is returned and the position is 10 again.
    const int64_t position = table.tell(*stream);
    table.seek(*stream, 0, 2);
    const int64_t size = table.tell(*stream);
    table.seek(*stream, position, 0);
    return size;
}

size_t ReadFileData(void* buffer, size_t size, int32_t handle) {
    auto stream = StreamOf(handle);
    if (!stream) {
        return 0;
    }
    // An element size of 1 makes the returned count a byte count.
    return InstalledStreamTable().read(buffer, 1, size, *stream);
}

void DeleteHandle(int32_t handle) {
    auto stream = StreamOf(handle);
    if (!stream) {
        return;
    }
    InstalledStreamTable().close(*stream);
    KitFiles& state = kitFiles();
    std::lock_guard guard(state.lock);
    state.streams.erase(handle);
}

int32_t StartFileSearch(const std::string& pattern, FileInfoRecord& info) {
    return InstalledStreamTable().findFirst(pattern, info);
}

int32_t ContinueFileSearch(int32_t handle, FileInfoRecord& info) {
    return InstalledStreamTable().findNext(handle, info);
}

void EndFileSearch(int32_t handle) {
    InstalledStreamTable().findClose(handle);
}

void ResetFileLayer() {
    {
        KitFiles& state = kitFiles();
        std::lock_guard guard(state.lock);
        state.streams.clear();
    }
    // Kit handles are dropped first, then the open files and archives are closed before the
    // switches and table are reset.
    CloseAllArchiveAwareFiles();
    CloseAllDiskFiles();
    TermArchiveLayer();
    archiveSwitches() = ArchiveSwitches{};
    InstallStreamTableWide(nullptr);
    fileLayerState().folderIndex.Clear();
}

FileLayerState::FileLayerState() {
    platform::InstallFolderIndex(&folderIndex);
}

FileLayerState::~FileLayerState() {
    platform::InstallFolderIndex(nullptr);
}

FileLayerState& fileLayerState() {
    // Built on first call and destroyed at exit, which uninstalls the folder index.
    static FileLayerState state;
    return state;
}

bool ConfineFilesToGameFolder(const std::string& folder) {
    return fileLayerState().folderIndex.SetRoot(folder);
}
