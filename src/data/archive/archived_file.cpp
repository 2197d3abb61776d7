#include "data/archive/archived_file.h"

#include "data/archive/dxa_codecs.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

bool IsStoredAsIs(const ArchiveFileEntry& entry) {
    return !entry.IsLzCompressed() && !entry.IsHuffmanCoded();
}

// Output buffers are written whole before they are read, so they are not zero-filled first.
std::unique_ptr<uint8_t[]> Uninitialised(uint64_t size) {
    return std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
}

// Checks that a Huffman-coded file's stored block holds the n coded bytes (the contents or the
// LZ stream): its Huffman stream announces the coded part and its raw middle follows. Each of
// those is bounded by the stored bytes, so n may be allocated after this check.
bool HuffmanPartFits(std::span<const uint8_t> stored, const ArchiveFileEntry& entry, uint64_t n,
                     uint8_t huffmanSpanKiB) {
    const HuffmanSpan span = ArchiveHuffmanSpan(n, huffmanSpanKiB);
    if (entry.huffmanSize > stored.size() ||
        stored.size() - entry.huffmanSize < span.middleLength) {
        return false;
    }
    const auto size = ReadArchiveHuffmanSize(stored.first(entry.huffmanSize));
    return size && *size == span.codedLength;
}

// Decodes the coded bytes of a Huffman-coded file that HuffmanPartFits accepted: the decoded
// stream, with the raw middle between its two halves when only the head and tail were coded.
bool UndoHuffman(std::span<const uint8_t> stored, const ArchiveFileEntry& entry,
                 uint8_t huffmanSpanKiB, std::span<uint8_t> coded) {
    const uint64_t n = coded.size();
    const HuffmanSpan span = ArchiveHuffmanSpan(n, huffmanSpanKiB);
    if (!DecodeArchiveHuffman(stored.first(entry.huffmanSize), coded.first(span.codedLength))) {
        return false;
    }
    if (span.middleLength != 0) {
        // The decoded tail moves to the end, and the middle goes between.
        const size_t half = span.codedLength / 2;
        std::memmove(coded.data() + n - half, coded.data() + half, half);
        std::memcpy(coded.data() + half, stored.data() + entry.huffmanSize, span.middleLength);
    }
    return true;
}

// The archive's bytes at the position when they lie in memory: its image, or the mapping of its
// file; null when they must be read from the file (or lie past its end).
const uint8_t* StoredBytesInMemory(const ArchiveRecord& archive, uint64_t position, uint64_t n) {
    if (archive.image != nullptr) {
        return archive.image + position;
    }
    const std::span<const uint8_t> mapped =
        archive.diskFile != nullptr ? archive.diskFile->Mapped() : std::span<const uint8_t>{};
    if (position > mapped.size() || n > mapped.size() - position) {
        return nullptr;
    }
    return mapped.data() + position;
}

// Copies stored bytes out of memory, descrambling them on the way unless they need none: one
// pass instead of a copy and a second pass over the copy.
void CopyStoredBytes(std::span<uint8_t> target, const uint8_t* source, uint64_t keyPosition,
                     const ArchivedFileStream& stream) {
    const ArchiveRecord& archive = *stream.archive;
    if (stream.noKey || (archive.image != nullptr && archive.imageDescrambled)) {
        std::memcpy(target.data(), source, target.size());
    } else {
        CopyWithArchiveKey(target, source, keyPosition, stream.key);
    }
}

// The stored block of a compressed file, descrambled. Disk archives read it through the file
// that the archive keeps open; opening runs under the archive lock, so nothing else moves it.
std::unique_ptr<uint8_t[]> ReadStoredBlock(const ArchivedFileStream& stream,
                                           const StoredBlock& block) {
    const ArchiveRecord& archive = *stream.archive;
    auto stored = Uninitialised(block.length);
    if (const uint8_t* image = StoredBytesInMemory(archive, block.position, block.length)) {
        CopyStoredBytes({stored.get(), block.length}, image, stream.entry.size, stream);
        return stored;
    }
    if (archive.diskFile == nullptr ||
        archive.diskFile->ReadAt(stored.get(), block.length,
                                 static_cast<int64_t>(block.position)) != block.length) {
        return nullptr;
    }
    if (!stream.noKey) {
        XorWithArchiveKey({stored.get(), block.length}, stream.entry.size, stream.key);
    }
    return stored;
}

uint64_t MovedPosition(uint64_t base, int64_t offset, uint64_t size) {
    if (offset >= 0) {
        const auto forward = static_cast<uint64_t>(offset);
        return forward > size - base ? size : base + forward;
    }
    const uint64_t backward = static_cast<uint64_t>(-(offset + 1)) + 1;
    return backward > base ? 0 : base - backward;
}

} // namespace

std::unique_ptr<uint8_t[]> DecodeStoredFile(std::span<const uint8_t> stored,
                                            const ArchiveFileEntry& entry, uint8_t huffmanSpanKiB) {
    if (!entry.IsLzCompressed()) {
        // Huffman alone: decoded straight into the contents.
        if (!entry.IsHuffmanCoded() ||
            !HuffmanPartFits(stored, entry, entry.size, huffmanSpanKiB)) {
            return nullptr;
        }
        auto contents = Uninitialised(entry.size);
        if (!UndoHuffman(stored, entry, huffmanSpanKiB, {contents.get(), entry.size})) {
            return nullptr;
        }
        return contents;
    }
    std::unique_ptr<uint8_t[]> lz;
    std::span<const uint8_t> lzStream = stored;
    if (entry.IsHuffmanCoded()) {
        if (!HuffmanPartFits(stored, entry, entry.lzSize, huffmanSpanKiB)) {
            return nullptr;
        }
        lz = Uninitialised(entry.lzSize);
        if (!UndoHuffman(stored, entry, huffmanSpanKiB, {lz.get(), entry.lzSize})) {
            return nullptr;
        }
        lzStream = {lz.get(), entry.lzSize};
    }
    if (lzStream.size() != entry.lzSize) {
        return nullptr;
    }
    const auto size = ReadArchiveLzSize(lzStream);
    if (!size || *size != entry.size) {
        return nullptr;
    }
    auto contents = Uninitialised(*size);
    if (!DecodeArchiveLz(lzStream, {contents.get(), *size})) {
        return nullptr;
    }
    return contents;
}

int32_t OpenArchivedFile(ArchivedFileStream& stream, ArchiveRecord& archive, std::string_view path,
                         bool background) {
    FinishArchiveAsyncLoad(archive);
    stream = ArchivedFileStream{};
    stream.archive = &archive;
    stream.background = background;
    stream.noKey = archive.noKey;
    auto location = FindArchiveFileEntry(archive, path);
    if (!location) {
        return -1;
    }
    stream.entry = location->entry;
    auto block = LocateStoredBlock(archive, stream.entry);
    if (!block) {
        return -1;
    }
    stream.dataPosition = block->position;
    if (!stream.noKey) {
        auto key = ArchiveFileKey(archive, location->folder, stream.entry);
        if (!key) {
            return -1;
        }
        stream.key = *key;
    }
    try {
        if (IsStoredAsIs(stream.entry)) {
            return archive.IsOpen() ? 0 : -1;
        }
        std::unique_ptr<uint8_t[]> contents;
        if (archive.image != nullptr && archive.imageDescrambled) {
            contents = DecodeStoredFile({archive.image + block->position, block->length},
                                        stream.entry, archive.header.huffmanSpanKiB);
        } else if (auto stored = ReadStoredBlock(stream, *block)) {
            contents = DecodeStoredFile({stored.get(), block->length}, stream.entry,
                                        archive.header.huffmanSpanKiB);
        }
        if (contents == nullptr) {
            stream = ArchivedFileStream{};
            return -1;
        }
        stream.contents = std::move(contents);
        stream.decoded = true;
        return 0;
    } catch (const std::bad_alloc&) {
        stream = ArchivedFileStream{};
        return -1;
    }
}

size_t ReadArchivedFile(ArchivedFileStream& stream, void* buffer, size_t n) {
    const uint64_t size = stream.entry.size;
    if (stream.atEnd) {
        return 0;
    }
    if (stream.position >= size) {
        stream.atEnd = true;
        return 0;
    }
    n = static_cast<size_t>(std::min<uint64_t>(n, size - stream.position));
    if (n == 0) {
        return 0;
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    const ArchiveRecord& archive = *stream.archive;
    const uint64_t at = stream.dataPosition + stream.position;
    if (stream.decoded) {
        std::memcpy(bytes, stream.contents.get() + stream.position, n);
    } else if (const uint8_t* image = StoredBytesInMemory(archive, at, n)) {
        CopyStoredBytes({bytes, n}, image, size + stream.position, stream);
    } else {
        // Positional reads on the archive's own file: streams share it without a position.
        n = archive.diskFile->ReadAt(bytes, n, static_cast<int64_t>(at));
        if (!stream.noKey) {
            XorWithArchiveKey({bytes, n}, size + stream.position, stream.key);
        }
    }
    stream.position += n;
    return n;
}

int32_t SeekArchivedFile(ArchivedFileStream& stream, int64_t offset, int32_t origin) {
    const uint64_t size = stream.entry.size;
    const uint64_t base = origin == 1 ? stream.position : origin == 2 ? size : 0;
    stream.position = MovedPosition(base, offset, size);
    stream.atEnd = false;
    return 0;
}

int64_t TellArchivedFile(const ArchivedFileStream& stream) {
    return static_cast<int64_t>(stream.position);
}

int32_t IsArchivedFileAtEnd(const ArchivedFileStream& stream) {
    return stream.atEnd ? -1 : 0;
}

int32_t CheckArchivedFileIdle(ArchivedFileStream& /*stream*/) {
    return 1;
}

int32_t CloseArchivedFile(ArchivedFileStream& stream) {
    stream = ArchivedFileStream{};
    return 0;
}
