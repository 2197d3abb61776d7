#pragma once
// A stream over one file inside an open archive. Compressed files are decoded whole at open and
// read from the decoded buffer; files stored as they are read straight from the archive's image or
// from the disk, descrambled on the way. The archive must stay open while the stream lives.
// Reading is synchronous: the background flag is kept but nothing is ever pending.

#include "data/archive/dxa_reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct ArchivedFileStream {
    ArchiveRecord* archive = nullptr;
    ArchiveFileEntry entry;
    // The decoded contents of a compressed file (entry.size bytes).
    std::unique_ptr<uint8_t[]> contents;
    bool decoded = false;
    bool noKey = false;
    ArchiveKey key{};
    bool atEnd = false;
    uint64_t position = 0;
    bool background = false;
    // Position in the archive of the file's stored data.
    uint64_t dataPosition = 0;
};

// 0, or -1 when the archive has no such file or it cannot be read or decoded (a damaged archive,
// a key source that is too long, memory that cannot be had). The path is in the archive's code
// page, below its root. Files of disk archives are read through the archive's own open file with
// positional reads, so streams of one archive may read at once.
int32_t OpenArchivedFile(ArchivedFileStream& stream, ArchiveRecord& archive, std::string_view path,
                         bool background);
// Reads up to n bytes at the position; returns the bytes read. A read at the end sets the end flag
// and reads nothing.
size_t ReadArchivedFile(ArchivedFileStream& stream, void* buffer, size_t n);
// Origin 0 = from the start, 1 = from the position, 2 = from the end; the result is kept between 0
// and the size and the end flag is cleared. 0.
int32_t SeekArchivedFile(ArchivedFileStream& stream, int64_t offset, int32_t origin);
int64_t TellArchivedFile(const ArchivedFileStream& stream);
// -1 when the end flag is set, else 0.
int32_t IsArchivedFileAtEnd(const ArchivedFileStream& stream);
// 1: nothing is ever pending.
int32_t CheckArchivedFileIdle(ArchivedFileStream& stream);
// Frees the buffers; 0.
int32_t CloseArchivedFile(ArchivedFileStream& stream);

// The entry.size bytes of a compressed file, decoded from its descrambled stored block; null when
// the streams in it are damaged or do not give the sizes the entry states.
std::unique_ptr<uint8_t[]> DecodeStoredFile(std::span<const uint8_t> stored,
                                            const ArchiveFileEntry& entry, uint8_t huffmanSpanKiB);
