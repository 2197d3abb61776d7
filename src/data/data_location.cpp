/*
 * Locates and reads the small file that names the data folder and its archive extension, with a
 * name store beside the executable as a fallback; it also classifies archive files by their header
 * and merges a downloaded data folder into the data root. ReadDataFolderName picks a candidate
 * folder from the mode and takes the first existing file that is not an archive. It reads only the
 * start of that file, descrambles it with the seed at byte 4, gathers n characters spread evenly
 * over a text span, and accepts them only when a check byte matches. MoveFolderTree moves entries
 * recursively and stops with 0 at the first failure, leaving earlier moves in place.
 */
#include "data/data_location.h"

#include "data/helpers.h"
#include "platform/os/files.h"
#include "shell/shell_state.h"

#include <span>
#include <vector>

namespace {

// Source or target paths longer than this make MoveFolderTree return 0 without moving anything.
constexpr size_t MaxMovePathBytes = 259;

// Microsoft's runtime-library rand(), which the editor scrambles these files with.
class NameFileGenerator {
public:
    explicit NameFileGenerator(uint32_t seed) : state_(seed) {}
    // Returns bits 16 to 30 of the new state, a value from 0 to 32767.
    uint32_t Next() {
        state_ = state_ * 214013u + 2531011u;
        return (state_ >> 16) & 0x7FFF;
    }

private:
    uint32_t state_;
};

// XORs each byte in [start, end) with the output shifted right by 12, which is its top three bits
// (0 to 7). One output is taken per byte from start, so start must be where the scrambling began.
// An end past the buffer is clipped to its size.
void Descramble(std::span<uint8_t> bytes, size_t start, size_t end, uint8_t seed) {
    NameFileGenerator generator(seed);
    for (size_t i = start; i < end && i < bytes.size(); ++i) {
        bytes[i] ^= static_cast<uint8_t>(generator.Next() >> 12);
    }
}

// Takes n bytes at start, start + step, start + 2 x step, ..., where step = span / n rounded down;
// span 100 and n 3 give offsets start, start + 33 and start + 66. n must not be 0, and the bytes
// are indexed without a check, so start + (n - 1) x step must lie inside them.
std::string GatherKeyText(std::span<const uint8_t> bytes, size_t start, size_t span, size_t n) {
    std::string text;
    const size_t step = span / n;
    for (size_t k = 0; k < n; ++k) {
        text += static_cast<char>(bytes[start + k * step]);
    }
    return text;
}

// Strips one trailing separator of either kind, so "a//" keeps one slash.
std::string WithoutTrailingSlash(const std::string& folder) {
    return folder.ends_with('/') || folder.ends_with('\\') ? folder.substr(0, folder.size() - 1)
                                                           : folder;
}

// Mode -1 looks in the executable folder itself. Any other mode looks in the data folder beneath
// it, given exactly one trailing slash.
std::string CandidateFolder(int32_t mode) {
    const ShellGlobals& shell = shellState().shell;
    if (mode == -1) {
        return shell.ExecutableFolder;
    }
    return shell.ExecutableFolder + WithoutTrailingSlash(shell.DataFolder) + "/";
}

// The first candidate that exists and is not a DXA archive.
std::optional<std::string> FindDataNameFile(int32_t mode) {
    const std::string folder = CandidateFolder(mode);
    for (std::string_view base : DataNameFileBases) {
        for (std::string_view extension : DataNameFileExtensions) {
            const std::string path = folder + std::string(base) + std::string(extension);
            if (platform::FileExists(path) && ProbeArchiveFile(path) == ArchiveClassNotArchive) {
                return path;
            }
        }
    }
    return std::nullopt;
}

std::string WithSlash(const std::string& path) {
    return path.ends_with('/') ? path : path + "/";
}

// Only A to Z are folded, so any other byte, including those of multi-byte UTF-8 characters, must
// match exactly.
bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// A listed name that, read as a path by the layers above, could lead outside the target.
bool CouldLeaveFolder(const std::string& name) {
    return name.find('\\') != std::string::npos || name.find(':') != std::string::npos;
}

// Where a name inside the target lies: an existing entry of any letter case, else the name.
std::string TargetPath(const std::string& target, const std::string& name) {
    return platform::FindPath(target + name).value_or(target + name);
}

} // namespace

// Modes other than -1 and 0 give an empty name, and archiveExtension is written only on success. A
// count of 0 at byte 19 defers to the name store in mode 0 but gives an empty name in mode -1.
std::string ReadDataFolderName(int32_t mode, std::string& archiveExtension) {
    if (mode != -1 && mode != 0) {
        return "";
    }
    auto path = FindDataNameFile(mode);
    if (!path) {
        return "";
    }
    // Nothing past the check byte is used, so a huge file costs no more than the editor's own.
    auto bytes = platform::ReadFileStart(*path, DataNameFileCheckOffset + 1);
    // Files too short for their check byte are not written by the editor: taken as absent.
    if (!bytes || bytes->size() <= DataNameFileCheckOffset) {
        return "";
    }
    Descramble(*bytes, DataNameFileHeaderSize, DataNameFileCheckOffset, (*bytes)[4]);
    const size_t n = (*bytes)[19];
    if (mode == 0 && n == 0) {
        return AccessNameStore();
    }
    const size_t extensionIndex = (*bytes)[2];
    if (n == 0 || n > DataNameFileMaxText || extensionIndex >= DataNameFileExtensions.size()) {
        return "";
    }
    const std::string text = GatherKeyText(*bytes, DataNameFileTextStart, DataNameFileTextSpan, n);
    // The descrambled range stops just before the check byte, so it is compared as stored.
    if ((*bytes)[DataNameFileCheckOffset] != DataNameFileCheckValue) {
        return "";
    }
    archiveExtension = DataNameFileExtensions[extensionIndex];
    return text;
}

// Uses the same scheme as ReadDataFolderName with its own offsets and the count at byte 9. Every
// failure gives an empty string.
std::string AccessNameStore() {
    auto bytes = platform::ReadFileStart(shellState().shell.ExecutableFolder + "GameFile.data",
                                         NameStoreCheckOffset + 1);
    if (!bytes || bytes->size() <= NameStoreCheckOffset) {
        return "";
    }
    Descramble(*bytes, NameStoreHeaderSize, NameStoreCheckOffset, (*bytes)[4]);
    const size_t n = (*bytes)[9];
    if (n == 0 || n > NameStoreMaxText) {
        return "";
    }
    const std::string text = GatherKeyText(*bytes, NameStoreTextStart, NameStoreTextSpan, n);
    return (*bytes)[NameStoreCheckOffset] == NameStoreCheckValue ? text : "";
}

// When the file cannot be opened, the path without its last extension is tested, and an existing
// path there counts as a folder. Otherwise the file must start with "DX" and carry 8 in the
// little-endian field at bytes 2 and 3. The field at bytes 46 and 47 then picks the class.
int32_t ProbeArchiveFile(const std::string& path) {
    auto file = platform::DiskFile::Open(path);
    if (file == nullptr) {
        const size_t dot = path.rfind('.');
        const std::string cut = dot == std::string::npos ? path : path.substr(0, dot);
        return platform::FileExists(cut) ? ArchiveClassFolder : ArchiveClassMissing;
    }
    std::array<uint8_t, 64> header{};
    file->Read(header.data(), header.size());
    if (header[0] != 'D' || header[1] != 'X') {
        return ArchiveClassNotArchive;
    }
    if ((header[2] | (header[3] << 8)) != 8) {
        return ArchiveClassOldVersion;
    }
    switch (header[46] | (header[47] << 8)) {
    case 0:
        return ArchiveClassPlain;
    case 300:
        return ArchiveClass300;
    case 314:
        return ArchiveClass314;
    case 1000:
        return ArchiveClass1000;
    default:
        return ArchiveClassUnknown;
    }
}

void MergeDownloadedData() {
    const std::string& root = shellState().shell.DataRoot;
    const std::string source = root + "_NetDownloadData";
    // A linked download folder is left alone, so nothing is moved from wherever it points.
    if (platform::IsSymlink(source) || !platform::IsFolder(source + "/")) {
        return;
    }
    MoveFolderTree(source, WithoutTrailingSlash(root));
    // A folder that still holds something is not removed.
    platform::RemoveFolder(platform::FindPath(source).value_or(source));
}

// Returns 1 when every entry was handled, and 0 on empty or overlong paths, a missing source, or a
// target equal to the source in any letter case. Subfolders recurse, and each emptied source
// folder is removed.
int32_t MoveFolderTree(const std::string& source, const std::string& target) {
    if (source.empty() || target.empty() || source.size() > MaxMovePathBytes ||
        target.size() > MaxMovePathBytes) {
        return 0;
    }
    const std::string from = WithSlash(platform::NormaliseSeparators(source));
    std::string to = WithSlash(platform::NormaliseSeparators(target));
    auto realFrom = platform::FindPath(from);
    if (!realFrom || EqualsIgnoringCase(from, to)) {
        return 0;
    }
    // An existing target is resolved to its real letter case first, so the move merges into it
    // instead of making a second folder.
    to = WithSlash(platform::FindPath(to).value_or(to));
    platform::CreateFolder(to);
    const std::string sourceFolder = WithSlash(*realFrom);
    for (const platform::FolderEntry& entry : platform::ListFolder(sourceFolder)) {
        // Links are never followed: one could lead anywhere, so it stays where it is.
        if (entry.name.starts_with('.') || CouldLeaveFolder(entry.name) || entry.isLink) {
            continue;
        }
        const std::string sourcePath = sourceFolder + entry.name;
        const std::string targetPath = TargetPath(to, entry.name);
        if (entry.isFolder) {
            // Files moved into a linked folder would land wherever it points.
            if (platform::IsSymlink(targetPath) || MoveFolderTree(sourcePath, targetPath) == 0) {
                return 0;
            }
            platform::RemoveFolder(sourcePath);
        } else if (!platform::MoveReplacing(sourcePath, targetPath)) {
            return 0;
        }
    }
    return 1;
}

// Kinds 0 and 2 keep the given folder, and kind 1 gives the executable folder. Any other kind
// gives an empty string.
std::string GetBaseFolder(const std::string& folder, int32_t kind) {
    switch (kind) {
    case 0:
    case 2:
        return folder;
    case 1:
        return GetExecutableFolderUtf8();
    default:
        return "";
    }
}
