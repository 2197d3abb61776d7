/*
 * Lists one folder of an open archive for a find-first/find-next pair. FindFirstInArchive splits
 * off the folder part of the pattern, resolves it by moving the archive's current folder, and then
 * hands over to FindNextInArchive, which scans that folder's entries from the state's index.
 * Indexes 0 to count-1 are the entries, count is "." and count+1 is "..". The caller must step the
 * index past each match before the next call, or the same match comes back.
 */
#include "data/archive/archive_search.h"

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr int64_t FileTimeEpochOffset = 11644473600;

void FillInfo(const ArchiveRecord& archive, const ArchiveFileEntry& entry, const ArchiveName& name,
              FileInfoRecord& info) {
    info.name = ArchiveTextToUtf8(archive.codePage, name.written);
    info.isFolder = entry.IsFolder() ? 1 : 0;
    info.size = entry.size;
    info.created = FileTimeToLocal(entry.created);
    info.written = FileTimeToLocal(entry.written);
}

void FillDotInfo(const std::string& name, FileInfoRecord& info) {
    info = FileInfoRecord{};
    info.name = name;
    info.isFolder = 1;
}

} // namespace

// Whole seconds since 1601, less the offset, give Unix seconds: e.g. 116444736000000000 gives 0,
// which is 1970-01-01 UTC. Fractions of a second are dropped, and a null from localtime yields
// zeros.
FileDateTime FileTimeToLocal(uint64_t fileTime) {
    if (fileTime == 0) {
        return {};
    }
    const std::time_t seconds = static_cast<std::time_t>(fileTime / 10000000) -
                                static_cast<std::time_t>(FileTimeEpochOffset);
    const std::tm* local = std::localtime(&seconds);
    if (local == nullptr) {
        return {};
    }
    return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
            local->tm_hour,        local->tm_min,     local->tm_sec};
}

// Keeps the last separator or ':' seen while walking whole characters. "A\\B\\*.TXT" splits into
// "A\\B" and "*.TXT"; "C:X" splits into "C" and "X".
void SplitFindPattern(uint32_t codePage, std::string_view path, std::string& folder,
                      std::string& pattern) {
    size_t split = std::string_view::npos;
    size_t splitLength = 0;
    for (size_t offset = 0; offset < path.size();) {
        const size_t length = CharacterLength(codePage, path, offset);
        if (IsSeparator(codePage, path, offset) || IsCharacter(codePage, path, offset, U':')) {
            split = offset;
            splitLength = length;
        }
        offset += length;
    }
    if (split == std::string_view::npos) {
        folder.clear();
        pattern = path;
        return;
    }
    folder = path.substr(0, split);
    pattern = path.substr(split + splitLength);
}

std::unique_ptr<ArchiveFindState>
FindFirstInArchive(ArchiveRecord& archive, std::string_view pattern, FileInfoRecord& info) {
    FinishArchiveAsyncLoad(archive);
    const uint32_t codePage = archive.codePage;
    std::string folderPart;
    std::string namePattern;
    SplitFindPattern(codePage, pattern, folderPart, namePattern);
    auto state = std::make_unique<ArchiveFindState>();
    state->archive = &archive;
    state->pattern = UpperCaseArchiveText(codePage, namePattern);
    state->folder = archive.currentFolder;
    if (!folderPart.empty()) {
        // Resolving the folder moves the archive's current folder; once the target is read, the
        // saved value is put back.
        const uint64_t saved = archive.currentFolder;
        if (ChangeArchiveFolderPath(archive, UpperCaseArchiveText(codePage, folderPart), true,
                                    nullptr) != 0) {
            return nullptr;
        }
        state->folder = archive.currentFolder;
        archive.currentFolder = saved;
    }
    // The index starts at 0 and FindNextInArchive leaves it on the match, so it is stepped past
    // that match here.
    if (FindNextInArchive(*state, info) != 0) {
        return nullptr;
    }
    ++state->index;
    return state;
}

int32_t FindNextInArchive(ArchiveFindState& state, FileInfoRecord& info) {
    const ArchiveRecord& archive = *state.archive;
    const uint32_t codePage = archive.codePage;
    auto folder = ArchiveFolderAt(archive, state.folder);
    if (!folder) {
        return -1;
    }
    // Capped so that count+1 for ".." still fits the 32-bit index.
    const uint64_t count =
        std::min<uint64_t>(ArchiveFolderEntryCount(archive, *folder), UINT32_MAX - 2);
    const bool isRoot = folder->parentOffset == ArchiveNoValue;
    for (uint64_t i = state.index; i < count; ++i) {
        const ArchiveFileEntry entry = ArchiveFolderEntryAt(archive, *folder, i);
        auto name = ArchiveNameAt(archive, entry.nameOffset);
        if (name &&
            MatchArchiveWildcard(codePage, CutAtZeroUnit(codePage, name->form), state.pattern)) {
            FillInfo(archive, entry, *name, info);
            state.index = static_cast<uint32_t>(i);
            return 0;
        }
    }
    // After the entries come "." and, below the root, "..".
    const uint64_t lastDot = isRoot ? count : count + 1;
    // Starts at count once the entries are exhausted, or at the index when a dot entry is being
    // resumed. At the root, lastDot equals count, so only "." is offered.
    for (uint64_t i = std::max<uint64_t>(state.index, count); i <= lastDot; ++i) {
        const std::string dots = i == count ? "." : "..";
        if (MatchArchiveWildcard(codePage, ToArchiveCodePage(codePage, dots), state.pattern)) {
            FillDotInfo(dots, info);
            state.index = static_cast<uint32_t>(i);
            return 0;
        }
    }
    return -1;
}
