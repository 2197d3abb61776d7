#include "data/archive/archived_file.h"

#include "data/archive/dxa_codecs.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

bool IsStoredAsIs(const ArchiveFileEntry& entry) {
    return !entry.IsLzCompressed() && !entry.IsHuffmanCoded();
}

// The N coded bytes of a Huffman-coded file: the decoded stream, with the raw middle between its
// two halves when only the head and tail were coded.
std::optional<std::vector<uint8_t>> UndoHuffman(std::span<const uint8_t> stored,
                                                const ArchiveFileEntry& entry, uint64_t n,
                                                uint8_t huffmanSpanKiB) {
    const HuffmanSpan span = ArchiveHuffmanSpan(n, huffmanSpanKiB);
    if (entry.huffmanSize > stored.size() ||
        stored.size() - entry.huffmanSize < span.middleLength) {
        return std::nullopt;
    }
    const auto stream = stored.first(entry.huffmanSize);
    const auto size = ReadArchiveHuffmanSize(stream);
    if (!size || *size != span.codedLength) {
        return std::nullopt;
    }
    std::vector<uint8_t> decoded(span.codedLength);
    if (!DecodeArchiveHuffman(stream, decoded)) {
        return std::nullopt;
    }
    if (span.middleLength == 0) {
        return decoded;
    }
    const size_t half = decoded.size() / 2;
    const auto middle = stored.subspan(entry.huffmanSize, span.middleLength);
    std::vector<uint8_t> coded;
    coded.reserve(n);
    coded.insert(coded.end(), decoded.begin(), decoded.begin() + static_cast<ptrdiff_t>(half));
    coded.insert(coded.end(), middle.begin(), middle.end());
    coded.insert(coded.end(), decoded.begin() + static_cast<ptrdiff_t>(half), decoded.end());
    return coded;
}

// The stored block of a compressed file, descrambled.
std::optional<std::vector<uint8_t>> ReadStoredBlock(const ArchivedFileStream& stream,
                                                    const StoredBlock& block) {
    const ArchiveRecord& archive = *stream.archive;
    std::vector<uint8_t> stored(block.length);
    if (archive.image != nullptr) {
        std::copy_n(archive.image + block.position, stored.size(), stored.begin());
        if (archive.imageDescrambled) {
            return stored;
        }
    } else {
        auto file = platform::DiskFile::Open(archive.path);
        if (file == nullptr || !file->Seek(static_cast<int64_t>(block.position), 0) ||
            file->Read(stored.data(), stored.size()) != stored.size()) {
            return std::nullopt;
        }
    }
    if (!stream.noKey) {
        XorWithArchiveKey(stored, stream.entry.size, stream.key);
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

std::optional<std::vector<uint8_t>> DecodeStoredFile(std::span<const uint8_t> stored,
                                                     const ArchiveFileEntry& entry,
                                                     uint8_t huffmanSpanKiB) {
    const uint64_t n = entry.IsLzCompressed() ? entry.lzSize : entry.size;
    std::optional<std::vector<uint8_t>> coded;
    std::span<const uint8_t> codedBytes = stored;
    if (entry.IsHuffmanCoded()) {
        coded = UndoHuffman(stored, entry, n, huffmanSpanKiB);
        if (!coded) {
            return std::nullopt;
        }
        codedBytes = *coded;
    }
    if (codedBytes.size() != n) {
        return std::nullopt;
    }
    if (!entry.IsLzCompressed()) {
        return std::vector<uint8_t>(codedBytes.begin(), codedBytes.end());
    }
    const auto size = ReadArchiveLzSize(codedBytes);
    if (!size || *size != entry.size) {
        return std::nullopt;
    }
    std::vector<uint8_t> contents(*size);
    if (!DecodeArchiveLz(codedBytes, contents)) {
        return std::nullopt;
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
            if (archive.image == nullptr) {
                stream.diskFile = platform::DiskFile::Open(archive.path);
                if (stream.diskFile == nullptr) {
                    return -1;
                }
            }
            return 0;
        }
        std::optional<std::vector<uint8_t>> contents;
        if (archive.image != nullptr && archive.imageDescrambled) {
            contents = DecodeStoredFile({archive.image + block->position, block->length},
                                        stream.entry, archive.header.huffmanSpanKiB);
        } else if (auto stored = ReadStoredBlock(stream, *block)) {
            contents = DecodeStoredFile(*stored, stream.entry, archive.header.huffmanSpanKiB);
        }
        if (!contents) {
            stream = ArchivedFileStream{};
            return -1;
        }
        stream.contents = std::move(*contents);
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
    bool descramble = false;
    if (stream.decoded) {
        std::memcpy(bytes, stream.contents.data() + stream.position, n);
    } else if (archive.image != nullptr) {
        std::memcpy(bytes, archive.image + stream.dataPosition + stream.position, n);
        descramble = !archive.imageDescrambled;
    } else {
        stream.diskFile->Seek(static_cast<int64_t>(stream.dataPosition + stream.position), 0);
        n = stream.diskFile->Read(bytes, n);
        descramble = true;
    }
    if (descramble && !stream.noKey) {
        XorWithArchiveKey({bytes, n}, size + stream.position, stream.key);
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
