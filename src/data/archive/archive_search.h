#pragma once
// Searches inside one archive: the entries of one folder matched against a file-name pattern with
// the archive's wildcard rules, followed by "." and, below the root, "..".

#include "data/archive/dxa_reader.h"
#include "data/archive/file_info.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct ArchiveFindState {
    ArchiveRecord* archive = nullptr;
    // Upper-cased, in the archive's code page.
    std::string pattern;
    // Offset in the folder table of the folder searched.
    uint64_t folder = 0;
    // The next entry to examine; the caller moves past every match it receives.
    uint32_t index = 0;
};

// The pattern is in the archive's code page, below the current folder. The first match is in
// info and the state's index is past it; null when nothing matches or the folder does not exist.
std::unique_ptr<ArchiveFindState>
FindFirstInArchive(ArchiveRecord& archive, std::string_view pattern, FileInfoRecord& info);
// The next match from the state's index, which is left on it: 0, or -1 when none is left.
int32_t FindNextInArchive(ArchiveFindState& state, FileInfoRecord& info);

// Splits at the last '\', '/' or ':' into the folder part (without the separator) and the
// file-name pattern; without a separator the folder part is empty.
void SplitFindPattern(uint32_t codePage, std::string_view path, std::string& folder,
                      std::string& pattern);

// A FILETIME (100 ns steps since 1601) as a local date and time; zeros for 0.
FileDateTime FileTimeToLocal(uint64_t fileTime);
