// libFuzzer target: outside bytes as a DXA archive in memory, opened with its image descrambled in
// place and read-only; every file its tables name is looked up, decoded and read, and every folder
// searched.

#include "data/archive/archive_search.h"
#include "data/archive/archived_file.h"
#include "data/archive/dxa_reader.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

// The key text the seed archives are written with.
constexpr char FuzzKeyText[] = "FuzzKey";
// Walk returns at once for a folder deeper than this; the root is depth 0, so at most nine levels
// are read and a long chain of distinct folder offsets still ends.
constexpr int MaxDepth = 8;
// A folder that claims more entries than this has only its first 64 visited, which bounds the work
// a single huge count can cause.
constexpr uint64_t MaxEntriesPerFolder = 64;

// Reads a file to its end in 4096-byte chunks until a read gives 0 or less, then seeks with offset
// -3 and origin 2 and reads once more, so a read after a seek is also exercised; a file that fails
// to open is skipped.
void ReadWhole(ArchiveRecord& archive, const std::string& path) {
    ArchivedFileStream stream;
    if (OpenArchivedFile(stream, archive, path, false) != 0) {
        return;
    }
    std::vector<uint8_t> chunk(4096);
    while (ReadArchivedFile(stream, chunk.data(), chunk.size()) > 0) {
    }
    SeekArchivedFile(stream, -3, 2);
    ReadArchivedFile(stream, chunk.data(), chunk.size());
    CloseArchivedFile(stream);
}

void Search(ArchiveRecord& archive, const std::string& pattern) {
    FileInfoRecord info;
    auto state = FindFirstInArchive(archive, pattern, info);
    // At most 70 further matches are taken, so a search that keeps returning 0 still ends; a null
    // state means nothing matched.
    for (int i = 0; state != nullptr && i < 70 && FindNextInArchive(*state, info) == 0; ++i) {
        ++state->index;
    }
}

void Walk(ArchiveRecord& archive, uint64_t folder, const std::string& prefix, int depth,
          std::set<uint64_t>& seen) {
    // The seen set lets each folder offset be walked once, so tables whose folders name each other
    // or themselves cannot recurse forever.
    if (depth > MaxDepth || !seen.insert(folder).second) {
        return;
    }
    auto entry = ArchiveFolderAt(archive, folder);
    if (!entry) {
        return;
    }
    // For the root the pattern is just "*".
    Search(archive, prefix + "*");
    const uint64_t count = std::min(ArchiveFolderEntryCount(archive, *entry), MaxEntriesPerFolder);
    for (uint64_t i = 0; i < count; ++i) {
        const ArchiveFileEntry file = ArchiveFolderEntryAt(archive, *entry, i);
        auto name = ArchiveNameAt(archive, file.nameOffset);
        if (!name) {
            // An unreadable name skips only this entry; the rest of the folder is still walked.
            continue;
        }
        const std::string path = prefix + std::string(name->written);
        if (file.IsFolder()) {
            // A folder entry's dataOffset is taken as the offset of the child folder.
            Walk(archive, file.dataOffset, path + "/", depth + 1, seen);
        } else {
            ReadWhole(archive, path);
        }
    }
}

// The image is taken by value: opening descrambles it in place, so each call works on its own copy
// and the second call sees the input bytes, not what the first left.
void ReadArchive(std::vector<uint8_t> image, bool readOnly) {
    ArchiveRecord archive;
    if (OpenArchiveInMemory(archive, image, false, readOnly, std::string(FuzzKeyText), "fuzz") !=
        0) {
        return;
    }
    std::set<uint64_t> seen;
    // The root folder is at offset 0.
    Walk(archive, 0, "", 0, seen);
    CloseArchive(archive);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    // Each input is opened twice, first writable and then read-only.
    ReadArchive(bytes, false);
    ReadArchive(bytes, true);
    return 0;
}
