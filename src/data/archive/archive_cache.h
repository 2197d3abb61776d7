#pragma once
// The cache of open archives (4096 slots, reference-counted) and the lookup that finds the archive
// standing for a folder of a path. Archives stay cached after their last reference is dropped
// until CloseUnusedArchives runs. Open and close of the file layer hold ArchiveLock() while they
// touch the cache; the functions here take it themselves as well.

#include "data/archive/dxa_reader.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>

constexpr int32_t ArchiveCacheSlots = 4096;

std::recursive_mutex& ArchiveLock();

// The archive in a used slot, else null.
ArchiveRecord* CachedArchive(int32_t slot);
// Drops one reference (never below 0); the archive stays cached.
void ReleaseCachedArchive(int32_t slot);

struct ArchiveSource {
    // The path the cache knows the archive by; compared exactly with a hint, else ignoring the
    // case of a-z.
    std::string path;
    // Where it is opened from, when that differs in letter case from the path.
    std::string openPath;
    // Set: the archive is in the caller's memory.
    std::optional<std::span<uint8_t>> image;
    bool copy = false;
    bool readOnly = false;
    bool loadIntoMemory = false;
    bool background = false;
};
// A slot holding the archive with one more reference, or -1. An archive is opened with the key
// text of the switches when no used slot has its path; a full cache is thinned first.
int32_t OpenCachedArchive(const ArchiveSource& source, int32_t slotHint);
// Closes every cached archive without references (every one when all); returns how many cached
// archives were examined.
int32_t CloseUnusedArchives(bool all);
// The slot whose path equals the path exactly, or with no path the slot whose image (the
// caller's image for a private copy) is at the address; -1 when none.
int32_t FindCachedArchive(const std::optional<std::string>& path, const uint8_t* imageAddress);

// -1 when already done, else 0. The file layer initialises the reader on first use.
int32_t InitArchiveLayer();
// Closes every cached archive and forgets the remembered lookup; -1 when not initialised.
int32_t TermArchiveLayer();

// Reads an archive whole into memory and keeps a reference to it, so that lookups of its folder
// use the memory image. An archive already cached is only referenced once more. 0 or -1.
int32_t PreloadArchive(const std::string& path, bool background);
// Drops the reference of PreloadArchive and closes unused archives; 0.
int32_t ReleasePreloadedArchive(const std::string& path);

// Finds the archive that stands for a folder of the path: the first folder prefix, from the
// outermost, beside which "<prefix>.<extension>" opens as an archive. On success (0) the slot
// holds one reference for the caller and rest gets the path after that folder, in the archive's
// code page. -1 when no prefix has an archive. A candidate that is neither cached nor in the
// folder index is not opened, so a lookup in plain folders costs no disk access.
int32_t FindArchiveForPath(const std::string& path, int32_t& slot, std::string* rest);

// The path made absolute against the current folder, with "/" separators and "." and ".."
// resolved.
std::string MakeAbsolutePath(const std::string& path);
