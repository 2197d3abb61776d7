/*
 * Caches opened archives in a fixed array of slots keyed by their upper-cased absolute path, each
 * with a reference count, and finds which archive, if any, covers a file path. FindArchiveForPath
 * walks the folder prefixes of the absolute path, trying each folder name plus the archive
 * extension, and gives the outermost hit with a new reference and the rest of the path in the
 * archive's code page. Two memos speed up repeated lookups: the last matched folder prefix, and
 * the last path that had no archive, which is trusted only while the cache and folder-index
 * generations, the extension and the key text stay unchanged. Every change to the cached set bumps
 * the cache generation, and the functions that change or search the cache run under one recursive
 * lock.
 */
#include "data/archive/archive_cache.h"

#include "data/archive/archive_switches.h"
#include "data/archive/file_layer_state.h"
#include "platform/os/files.h"
#include "platform/os/folder_index.h"

#include <array>
#include <memory>
#include <vector>

namespace {

ArchiveCache& cache() {
    return fileLayerState().archiveCache;
}

// Only ASCII letters change, so the bytes of multibyte text pass through untouched.
std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - ('a' - 'A'));
        }
    }
    return text;
}

// Comparing the sizes first spares the two upper-cased copies when the lengths differ.
bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

int32_t FindSlotByPath(const std::string& path) {
    ArchiveCache& state = cache();
    // Every lookup of a file asks here for each folder of its path: stop after the used slots.
    int32_t seen = 0;
    for (int32_t i = 0; i < ArchiveCacheSlots && seen < state.used; ++i) {
        const auto& entry = state.slots[static_cast<size_t>(i)];
        if (entry == nullptr) {
            continue;
        }
        ++seen;
        if (EqualsIgnoringAsciiCase(entry->path, path)) {
            return i;
        }
    }
    return -1;
}

int32_t FreeSlot() {
    ArchiveCache& state = cache();
    for (int32_t i = 0; i < ArchiveCacheSlots; ++i) {
        if (state.slots[static_cast<size_t>(i)] == nullptr) {
            return i;
        }
    }
    return -1;
}

// An in-memory image wins over any path; otherwise the archive is either read whole into memory or
// opened from disk, at openPath or, when that is empty, at path. The key text of the switches goes
// to every kind of open.
int32_t OpenRecord(ArchiveRecord& record, const ArchiveSource& source) {
    const std::optional<std::string>& keyText = archiveSwitches().keyText;
    const std::string& openPath = source.openPath.empty() ? source.path : source.openPath;
    if (source.image) {
        return OpenArchiveInMemory(record, *source.image, source.copy, source.readOnly, keyText,
                                   source.path);
    }
    if (source.loadIntoMemory) {
        return LoadArchiveIntoMemory(record, openPath, keyText, source.background);
    }
    return OpenArchiveByPath(record, openPath, keyText);
}

// Opens the archive that may stand beside a folder of a looked-up path. A cached archive may
// answer for a name on no disk; any other candidate must be in the folder index, which costs
// nothing for the names that are missing.
int32_t OpenArchiveCandidate(const ArchiveSource& source) {
    if (FindSlotByPath(source.path) < 0 && !platform::FileExists(source.openPath)) {
        return -1;
    }
    return OpenCachedArchive(source, -1);
}

// Both separator kinds count, since a path may not have been normalised yet.
bool IsFullPath(const std::string& path) {
    return !path.empty() && (path.front() == '/' || path.front() == '\\');
}

bool KnownWithoutArchive(const std::string& path) {
    const MissedArchiveLookup& missed = cache().missed;
    const ArchiveSwitches& switches = archiveSwitches();
    // An empty remembered path never matches anything.
    return !missed.path.empty() && missed.path == path &&
           missed.cacheGeneration == cache().generation && missed.extension == switches.extension &&
           missed.keyText == switches.keyText &&
           missed.indexGeneration == platform::InstalledFolderIndex().Generation();
}

// Kept only when nothing that the answer rests on changed while it was sought. Relative paths
// depend on the current folder: they are not kept.
void RememberWithoutArchive(const std::string& path, uint64_t indexGeneration,
                            uint64_t cacheGeneration) {
    if (!IsFullPath(path) || cache().generation != cacheGeneration ||
        platform::InstalledFolderIndex().Generation() != indexGeneration) {
        return;
    }
    MissedArchiveLookup& missed = cache().missed;
    const ArchiveSwitches& switches = archiveSwitches();
    // Assigning reuses the capacity: a loop over one missing name allocates nothing here.
    missed.path = path;
    missed.indexGeneration = indexGeneration;
    missed.cacheGeneration = cacheGeneration;
    missed.extension = switches.extension;
    missed.keyText = switches.keyText;
}

// The walk of FindArchiveForPath, without the answer it remembers.
int32_t SearchArchiveForPath(const std::string& path, int32_t& slot, std::string* rest) {
    RememberedLookup& remembered = cache().remembered;
    const std::string absolute = MakeAbsolutePath(path);
    const std::string upper = UpperAscii(absolute);
    const size_t prefixLength = remembered.prefix.size();
    int32_t found = -1;
    size_t restStart = 0;
    // The remembered prefix applies only when the path goes on past it with a '/': with prefix
    // "/GAME/DATA", "/GAME/DATA/A.PNG" matches, but "/GAME/DATAX/A.PNG" and "/GAME/DATA" itself do
    // not. The test runs on the upper-cased path, so case does not matter.
    if (prefixLength > 0 && upper.size() > prefixLength && upper[prefixLength] == '/' &&
        upper.compare(0, prefixLength, remembered.prefix) == 0) {
        ArchiveSource source;
        source.path = remembered.archivePath;
        source.openPath = remembered.openPath;
        found = OpenCachedArchive(source, remembered.slot);
        // If the remembered archive cannot be opened, the lookup fails at once rather than walking
        // the folders again.
        if (found < 0) {
            return -1;
        }
        restStart = prefixLength + 1;
    } else {
        // Every folder prefix from the outermost; the leading "/" never ends a component.
        std::string extension(1, '.');
        extension += ArchiveSearchExtension();
        size_t previous = 0;
        for (size_t end = absolute.find('/', 1); end != std::string::npos;
             previous = end, end = absolute.find('/', end + 1)) {
            // Two slashes in a row end the search with no archive.
            if (end == previous + 1) {
                return -1;
            }
            ArchiveSource source;
            // The cache key is upper-cased while the disk is opened with the original spelling;
            // for "/Game/Data/a.png" the candidates are "/Game" and "/Game/Data" with the
            // extension, never the file's own name.
            source.path = upper.substr(0, end) + extension;
            source.openPath = absolute.substr(0, end) + extension;
            found = OpenArchiveCandidate(source);
            if (found >= 0) {
                // Remembering the upper-cased prefix lets the next path under the same folder skip
                // the walk.
                remembered = {source.path, source.openPath, upper.substr(0, end), found};
                restStart = end + 1;
                break;
            }
        }
        if (found < 0) {
            return -1;
        }
    }
    slot = found;
    // The remainder after the archive's folder is converted to the archive's code page for the
    // lookup inside it.
    if (rest != nullptr) {
        *rest = ToArchiveCodePage(CachedArchive(found)->codePage, absolute.substr(restStart));
    }
    return 0;
}

} // namespace

std::recursive_mutex& ArchiveLock() {
    return fileLayerState().archiveLock;
}

// Null both for a slot out of range and for an empty slot.
ArchiveRecord* CachedArchive(int32_t slot) {
    if (slot < 0 || slot >= ArchiveCacheSlots) {
        return nullptr;
    }
    auto& entry = cache().slots[static_cast<size_t>(slot)];
    return entry != nullptr ? &entry->record : nullptr;
}

void ReleaseCachedArchive(int32_t slot) {
    std::lock_guard lock(ArchiveLock());
    if (slot < 0 || slot >= ArchiveCacheSlots) {
        return;
    }
    auto& entry = cache().slots[static_cast<size_t>(slot)];
    // The count never drops below zero: an extra release leaves it at zero.
    if (entry != nullptr && entry->references > 0) {
        --entry->references;
    }
}

int32_t OpenCachedArchive(const ArchiveSource& source, int32_t slotHint) {
    std::lock_guard lock(ArchiveLock());
    ArchiveCache& state = cache();
    // The first use initialises the reader (later InitArchiveLayer calls keep what is cached).
    state.initialised = true;
    // The hint is checked by exact path, which saves the case-insensitive scan when the hinted
    // slot still holds the same archive.
    if (slotHint >= 0 && slotHint < ArchiveCacheSlots) {
        auto& hinted = state.slots[static_cast<size_t>(slotHint)];
        if (hinted != nullptr && hinted->path == source.path) {
            ++hinted->references;
            return slotHint;
        }
    }
    if (const int32_t found = FindSlotByPath(source.path); found >= 0) {
        ++state.slots[static_cast<size_t>(found)]->references;
        return found;
    }
    // A full cache first closes every archive without references; the open fails only when all of
    // them are still in use.
    if (state.used == ArchiveCacheSlots) {
        CloseUnusedArchives(false);
        if (state.used == ArchiveCacheSlots) {
            return -1;
        }
    }
    auto entry = std::make_unique<CacheEntry>();
    // On failure the new entry is discarded, and the cache and its generation stay unchanged.
    if (OpenRecord(entry->record, source) != 0) {
        return -1;
    }
    entry->references = 1;
    entry->path = source.path;
    // used is below the slot count here, so a free slot exists.
    const int32_t slot = FreeSlot();
    state.slots[static_cast<size_t>(slot)] = std::move(entry);
    ++state.used;
    // Bumping the generation invalidates a remembered miss, since the new archive may now cover
    // that path.
    ++state.generation;
    return slot;
}

// Returns the number of occupied slots seen, counting those it closed; with all set, archives that
// are still referenced are closed too.
int32_t CloseUnusedArchives(bool all) {
    std::lock_guard lock(ArchiveLock());
    ArchiveCache& state = cache();
    int32_t examined = 0;
    for (auto& entry : state.slots) {
        if (entry == nullptr) {
            continue;
        }
        ++examined;
        if (all || entry->references <= 0) {
            CloseArchive(entry->record);
            entry.reset();
            --state.used;
            ++state.generation;
        }
    }
    return examined;
}

// With a path, the match is exact on the stored upper-cased key; without one, the entry whose
// record came from the given caller image is found.
int32_t FindCachedArchive(const std::optional<std::string>& path, const uint8_t* imageAddress) {
    std::lock_guard lock(ArchiveLock());
    ArchiveCache& state = cache();
    for (int32_t i = 0; i < ArchiveCacheSlots; ++i) {
        const auto& entry = state.slots[static_cast<size_t>(i)];
        if (entry == nullptr) {
            continue;
        }
        if (path ? entry->path == *path : entry->record.callerImage == imageAddress) {
            return i;
        }
    }
    return -1;
}

int32_t InitArchiveLayer() {
    std::lock_guard lock(ArchiveLock());
    ArchiveCache& state = cache();
    // A layer that is already initialised is left as it is and reports -1.
    if (state.initialised) {
        return -1;
    }
    // Closes every archive, referenced ones included, and forgets the remembered prefix.
    CloseUnusedArchives(true);
    state.remembered = {};
    state.initialised = true;
    return 0;
}

int32_t TermArchiveLayer() {
    std::lock_guard lock(ArchiveLock());
    ArchiveCache& state = cache();
    if (!state.initialised) {
        return -1;
    }
    // Afterwards the next OpenCachedArchive marks the layer initialised again.
    CloseUnusedArchives(true);
    state.remembered = {};
    state.initialised = false;
    return 0;
}

// The archive is read into memory and its reference is kept, so it stays cached until
// ReleasePreloadedArchive drops it.
int32_t PreloadArchive(const std::string& path, bool background) {
    const std::string absolute = MakeAbsolutePath(path);
    ArchiveSource source;
    source.path = UpperAscii(absolute);
    source.openPath = absolute;
    source.loadIntoMemory = true;
    source.background = background;
    return OpenCachedArchive(source, -1) >= 0 ? 0 : -1;
}

int32_t ReleasePreloadedArchive(const std::string& path) {
    std::lock_guard lock(ArchiveLock());
    const int32_t slot = FindCachedArchive(UpperAscii(MakeAbsolutePath(path)), nullptr);
    if (slot >= 0) {
        ReleaseCachedArchive(slot);
        // Drops one reference, then closes every unreferenced archive, not only this one; an
        // unknown path still answers 0.
        CloseUnusedArchives(false);
    }
    return 0;
}

int32_t FindArchiveForPath(const std::string& path, int32_t& slot, std::string* rest) {
    std::lock_guard lock(ArchiveLock());
    if (KnownWithoutArchive(path)) {
        return -1;
    }
    // Both generations are read before the search, so any change made during it keeps the miss
    // from being remembered.
    const uint64_t indexGeneration = platform::InstalledFolderIndex().Generation();
    const uint64_t cacheGeneration = cache().generation;
    const int32_t result = SearchArchiveForPath(path, slot, rest);
    if (result != 0) {
        RememberWithoutArchive(path, indexGeneration, cacheGeneration);
    }
    return result;
}

std::string MakeAbsolutePath(const std::string& path) {
    std::string full = platform::NormaliseSeparators(path);
    // A relative path is joined to the current folder by plain concatenation.
    if (!full.starts_with('/')) {
        full = platform::CurrentFolder() + full;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= full.size()) {
        size_t end = full.find('/', start);
        if (end == std::string::npos) {
            end = full.size();
        }
        const std::string part = full.substr(start, end - start);
        // ".." at the root stays at the root, and "." and empty parts vanish:
        // "/game//data/../img/./a.png" becomes "/game/img/a.png".
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string absolute;
    for (const std::string& part : parts) {
        absolute += "/" + part;
    }
    // An empty result becomes "/", and a trailing slash on the input survives: "/a/b/" stays
    // "/a/b/".
    if (absolute.empty() || (full.ends_with('/') && !parts.empty())) {
        absolute += "/";
    }
    return absolute;
}
