/*
 * Opens a DXA archive from a disk file, from a file read whole into memory or from memory the
 * caller gives, and resolves paths to its files and folders. Each open fills a local
 * ArchiveRecord: TakeHeader reads the header and derives the archive key, DecodeHeaderBlock makes
 * the plain header block holding the name, file and folder tables, and only a complete record is
 * moved into the caller's. Lookups then read entries from that block by offsets relative to
 * fileTable and folderTable, and path functions move or restore currentFolder. Each file has its
 * own key, built from the key text and the names of the file and its folders.
 */
#include "data/archive/dxa_reader.h"

#include "data/archive/dxa_codecs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <set>

namespace {

// A caller's key text is cut to this many bytes before the key is derived from it.
constexpr size_t MaxKeyTextBytes = 63;
// Archives from the caller's memory carry no code page of their own.
constexpr uint32_t CallerImageCodePage = 932;

// Nullopt when a + b would pass the largest 64-bit value.
std::optional<uint64_t> AddChecked(uint64_t a, uint64_t b) {
    if (a > ArchiveNoValue - b) {
        return std::nullopt;
    }
    return a + b;
}

// Never forms offset + length, so no sum can wrap: offset 90, length 20 and size 100 fail since 20
// > 10; offset 100 with length 0 passes.
bool FitsIn(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

// Building a std::string from c_str() stops at the first zero byte, so a text with an embedded
// zero keeps only what precedes it; no text at all means the default key text.
std::string KeyTextOf(const std::optional<std::string>& keyText) {
    if (!keyText) {
        return DefaultArchiveKeyText;
    }
    return std::string(keyText->c_str()).substr(0, MaxKeyTextBytes);
}

std::span<const uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Only the one magic and version 8 are opened.
bool IsReadableHeader(const ArchiveHeader& header) {
    return header.magic == ArchiveMagic && header.version == ArchiveVersion;
}

// The header fields that do not depend on where the archive's bytes lie.
void TakeHeader(ArchiveRecord& record, std::span<const uint8_t, ArchiveHeaderSize> bytes,
                const std::optional<std::string>& keyText) {
    record.header = ParseArchiveHeader(bytes);
    record.codePage = ArchiveNameCodePage(record.header.codePage);
    record.noKey = (record.header.flags & ArchiveFlagNoKey) != 0;
    // The cut key text is kept in the record because every file key source begins with it.
    record.keyText = KeyTextOf(keyText);
    record.key = CreateArchiveKey(BytesOf(record.keyText));
}

// How many bytes of the stored header block to read from its offset, of the available ones.
std::optional<uint64_t> StoredHeaderLength(const ArchiveHeader& header, uint64_t archiveSize) {
    if (header.headerBlockOffset > archiveSize) {
        return std::nullopt;
    }
    const uint64_t available = archiveSize - header.headerBlockOffset;
    // A compressed block's length is unknown until its Huffman head is read, so every byte from
    // the offset to the archive's end is passed on; a plain block must fit whole.
    if ((header.flags & ArchiveFlagHeaderUncompressed) == 0) {
        return available;
    }
    if (header.headerBlockSize > available) {
        return std::nullopt;
    }
    return header.headerBlockSize;
}

// The stored header block becomes the header block: descrambled, then (unless stored plain)
// Huffman-decoded into an LZ stream that decodes into the block.
bool DecodeHeaderBlock(ArchiveRecord& record, std::vector<uint8_t> stored) {
    // The header block is scrambled from key position 0 with the archive key, not with a file key.
    if (!record.noKey) {
        XorWithArchiveKey(stored, 0, record.key);
    }
    if ((record.header.flags & ArchiveFlagHeaderUncompressed) != 0) {
        record.headerBlock = std::move(stored);
    } else {
        // Two stages: the Huffman stream yields an LZ stream of the size its head states, and the
        // LZ stream yields the header block.
        auto lzSize = ReadArchiveHuffmanSize(stored);
        if (!lzSize) {
            return false;
        }
        std::vector<uint8_t> lz(*lzSize);
        if (!DecodeArchiveHuffman(stored, lz)) {
            return false;
        }
        auto blockSize = ReadArchiveLzSize(lz);
        // The LZ head must agree with headerBlockSize, so a block of another size is refused
        // before it is allocated.
        if (!blockSize || *blockSize != record.header.headerBlockSize) {
            return false;
        }
        record.headerBlock.resize(*blockSize);
        if (!DecodeArchiveLz(lz, record.headerBlock)) {
            return false;
        }
    }
    // Only the low 32 bits of the table offsets are used.
    record.fileTable = record.header.fileTableOffset & 0xFFFFFFFFu;
    record.folderTable = record.header.folderTableOffset & 0xFFFFFFFFu;
    // Opening starts at the root, whose folder entry lies at offset 0 of the folder table; a block
    // without one fails the open.
    record.currentFolder = 0;
    return ArchiveFolderAt(record, 0).has_value();
}

// Opens the archive whose bytes are the record's image.
bool OpenFromImage(ArchiveRecord& record, const std::optional<std::string>& keyText) {
    // Rejects images too small for the header before the fixed-size span is formed over them.
    if (record.imageSize < ArchiveHeaderSize) {
        return false;
    }
    TakeHeader(record, std::span<const uint8_t, ArchiveHeaderSize>(record.image, ArchiveHeaderSize),
               keyText);
    if (!IsReadableHeader(record.header)) {
        return false;
    }
    auto length = StoredHeaderLength(record.header, record.imageSize);
    if (!length) {
        return false;
    }
    // StoredHeaderLength has bounded offset plus length by imageSize, so the copy stays inside the
    // image; descrambling the copy leaves the image as it was.
    const uint8_t* stored = record.image + record.header.headerBlockOffset;
    return DecodeHeaderBlock(record, std::vector<uint8_t>(stored, stored + *length));
}

// A name that cannot be read from the header block matches nothing.
bool MatchesFile(const ArchiveRecord& record, const ArchiveFileEntry& entry,
                 const ArchiveSearchName& name) {
    auto entryName = ArchiveNameAt(record, entry.nameOffset);
    return entryName && MatchesSearchName(*entryName, name);
}

// The index of each folder is built on the first lookup and cached in record.folderIndexes under
// the folder's offset, so later lookups in the same folder skip the walk. firstWithForm maps a
// name form to the first entry with it, and nextWithForm[i] gives the next entry with the same
// form, or ArchiveIndexEnd.
const ArchiveFolderIndex& IndexOfFolder(const ArchiveRecord& record, uint64_t offset,
                                        const ArchiveFolderEntry& folder) {
    const auto [found, added] = record.folderIndexes.try_emplace(offset);
    ArchiveFolderIndex& index = found->second;
    if (!added) {
        return index;
    }
    // At most UINT32_MAX - 1 entries fit in a header block whose size is 32 bits.
    const auto count = static_cast<uint32_t>(
        std::min<uint64_t>(ArchiveFolderEntryCount(record, folder), ArchiveIndexEnd - 1));
    index.nextWithForm.assign(count, ArchiveIndexEnd);
    index.firstWithForm.reserve(count);
    // From the last entry to the first, so that each chain starts at the first of its form.
    for (uint32_t i = count; i-- > 0;) {
        auto name = ArchiveNameAt(record, ArchiveFolderEntryAt(record, folder, i).nameOffset);
        if (!name) {
            // Entries whose names cannot be read get no place in any chain and are never found.
            continue;
        }
        const auto [head, isNew] = index.firstWithForm.try_emplace(name->form, i);
        if (!isNew) {
            index.nextWithForm[i] = head->second;
            head->second = i;
        }
    }
    return index;
}

// The first entry of the folder whose name matches and that passes the test, in folder order.
template <class Accept>
std::optional<ArchiveFileEntry> FirstMatchIn(const ArchiveRecord& record, uint64_t offset,
                                             const ArchiveFolderEntry& folder,
                                             const ArchiveSearchName& name, Accept accept) {
    const ArchiveFolderIndex& index = IndexOfFolder(record, offset, folder);
    // The chain gathers entries by form only; MatchesFile also compares the unit count and check
    // sum, and accept tells files from folders.
    const auto head = index.firstWithForm.find(std::string_view(name.form));
    if (head == index.firstWithForm.end()) {
        return std::nullopt;
    }
    for (uint32_t i = head->second; i != ArchiveIndexEnd; i = index.nextWithForm[i]) {
        const ArchiveFileEntry entry = ArchiveFolderEntryAt(record, folder, i);
        if (MatchesFile(record, entry, name) && accept(entry)) {
            return entry;
        }
    }
    return std::nullopt;
}

// Nullopt when folder is not a readable folder entry; entries that are folders are passed over.
std::optional<ArchiveFileEntry> FindFileInFolder(const ArchiveRecord& record, uint64_t folder,
                                                 const ArchiveSearchName& name) {
    auto entry = ArchiveFolderAt(record, folder);
    if (!entry) {
        return std::nullopt;
    }
    return FirstMatchIn(record, folder, *entry, name,
                        [](const ArchiveFileEntry& file) { return !file.IsFolder(); });
}

// Offset of the last separator of the path, or npos.
size_t LastSeparator(uint32_t codePage, std::string_view path) {
    // Tests only offsets where a character starts, stepping by CharacterLength, so a byte inside a
    // multi-byte character is not tested as a separator.
    size_t last = std::string_view::npos;
    for (size_t offset = 0; offset < path.size();
         offset += CharacterLength(codePage, path, offset)) {
        if (IsSeparator(codePage, path, offset)) {
            last = offset;
        }
    }
    return last;
}

// True only when the path is a single character equal to value: a path of one slash passes for a
// slash, a path of two slashes does not.
bool IsWholeCharacter(uint32_t codePage, std::string_view path, char32_t value) {
    return !path.empty() && CharacterLength(codePage, path, 0) == path.size() &&
           IsCharacter(codePage, path, 0, value);
}

} // namespace

// An archive opened from disk measures its file; one in memory measures its image.
uint64_t ArchiveRecord::ArchiveSize() const {
    return diskFile != nullptr ? static_cast<uint64_t>(diskFile->Size()) : imageSize;
}

int32_t OpenArchiveByPath(ArchiveRecord& record, const std::string& path,
                          const std::optional<std::string>& keyText) {
    // An open record is never reopened; it must be closed first.
    if (record.IsOpen()) {
        return -1;
    }
    try {
        // Built apart so that a failed open leaves the caller's record as it was.
        ArchiveRecord opened;
        opened.diskFile = platform::DiskFile::Open(path);
        if (opened.diskFile == nullptr) {
            return -1;
        }
        std::array<uint8_t, ArchiveHeaderSize> bytes{};
        // Magic and version are tested on the first four bytes before the other sixty are read.
        if (opened.diskFile->Read(bytes.data(), 4) != 4 || ReadLe16(bytes.data()) != ArchiveMagic ||
            ReadLe16(bytes.data() + 2) != ArchiveVersion ||
            opened.diskFile->Read(bytes.data() + 4, ArchiveHeaderSize - 4) !=
                ArchiveHeaderSize - 4) {
            return -1;
        }
        TakeHeader(opened, bytes, keyText);
        auto length = StoredHeaderLength(opened.header, opened.ArchiveSize());
        if (!length) {
            return -1;
        }
        // The stored length was checked against the file size, so this allocation is bounded by
        // the archive; a failed allocation lands in the bad_alloc handler.
        std::vector<uint8_t> stored(*length);
        opened.diskFile->Seek(static_cast<int64_t>(opened.header.headerBlockOffset), 0);
        if (opened.diskFile->Read(stored.data(), stored.size()) != stored.size() ||
            !DecodeHeaderBlock(opened, std::move(stored))) {
            return -1;
        }
        // Files are then copied out of the page cache with their key applied in the same pass;
        // where the system cannot map the archive, they are read from it instead.
        opened.diskFile->MapWhole();
        // The path kept is the one FindPath reports, else the given one.
        opened.path = platform::FindPath(path).value_or(path);
        record = std::move(opened);
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int32_t LoadArchiveIntoMemory(ArchiveRecord& record, const std::string& path,
                              const std::optional<std::string>& keyText, bool /*background*/) {
    if (record.IsOpen()) {
        return -1;
    }
    try {
        // The whole archive is read into ownImage, and image points at its data.
        auto bytes = platform::ReadWholeFile(path);
        if (!bytes) {
            return -1;
        }
        ArchiveRecord opened;
        opened.ownImage = std::move(*bytes);
        opened.image = opened.ownImage.data();
        opened.imageSize = opened.ownImage.size();
        if (!OpenFromImage(opened, keyText)) {
            return -1;
        }
        if (!opened.noKey) {
            // Every file of the tree is descrambled once here, so the image then holds plain
            // stored blocks; archives flagged noKey are not xored.
            XorArchiveImageTree(opened, 0);
        }
        opened.imageDescrambled = true;
        opened.path = platform::FindPath(path).value_or(path);
        record = std::move(opened);
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int32_t OpenArchiveInMemory(ArchiveRecord& record, std::span<uint8_t> image, bool copy,
                            bool readOnly, const std::optional<std::string>& keyText,
                            const std::string& path) {
    // A null image is refused; an empty one fails in OpenFromImage as too small.
    if (record.IsOpen() || image.data() == nullptr) {
        return -1;
    }
    try {
        ArchiveRecord opened;
        // A copy belongs to the record, so it may be descrambled even when the caller asked for
        // read-only; readOnly is cleared for it.
        if (copy) {
            opened.ownImage.assign(image.begin(), image.end());
            opened.image = opened.ownImage.data();
            readOnly = false;
        } else {
            // Without a copy, the record works on the caller's bytes.
            opened.image = image.data();
        }
        opened.imageSize = image.size();
        opened.callerImage = image.data();
        if (!OpenFromImage(opened, keyText)) {
            return -1;
        }
        // The header's code page is overridden for the names of images from the caller's memory.
        opened.codePage = CallerImageCodePage;
        // Descrambling in place changes the caller's memory when it was not copied, so the record
        // must scramble it back at close.
        if (!readOnly && !opened.noKey) {
            XorArchiveImageTree(opened, 0);
            opened.scrambleBackOnClose = !copy;
        }
        // A read-only image with a key stays scrambled, and imageDescrambled is false.
        opened.imageDescrambled = !readOnly || opened.noKey;
        opened.path = path;
        record = std::move(opened);
        return 0;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int32_t CloseArchive(ArchiveRecord& record) {
    // XOR with the same keys is self-inverse, so a second walk of the tree restores the caller's
    // bytes.
    if (record.scrambleBackOnClose) {
        XorArchiveImageTree(record, 0);
    }
    // Resetting to a default record closes it, so a later open is accepted.
    record = ArchiveRecord{};
    return 0;
}

int32_t FinishArchiveAsyncLoad(ArchiveRecord& /*record*/) {
    return 1;
}

// Walks the folders from the given one, depth first with an explicit stack, xoring each non-empty
// file's stored block with that file's own key. Calling it twice on the same record leaves the
// image as it was.
void XorArchiveImageTree(ArchiveRecord& record, uint64_t folder) {
    // Records opened from disk have no image to change.
    if (record.image == nullptr) {
        return;
    }
    // A damaged archive may link folders in a circle; each folder is walked once.
    std::set<uint64_t> seen{folder};
    std::vector<uint64_t> pending{folder};
    while (!pending.empty()) {
        const uint64_t current = pending.back();
        pending.pop_back();
        auto entry = ArchiveFolderAt(record, current);
        if (!entry) {
            continue;
        }
        const uint64_t count = ArchiveFolderEntryCount(record, *entry);
        for (uint64_t i = 0; i < count; ++i) {
            const ArchiveFileEntry file = ArchiveFolderEntryAt(record, *entry, i);
            if (file.IsFolder()) {
                // A folder's dataOffset is its folder entry, which is queued only the first time
                // it is seen.
                if (seen.insert(file.dataOffset).second) {
                    pending.push_back(file.dataOffset);
                }
                continue;
            }
            if (file.size == 0) {
                continue;
            }
            // Files whose key or stored block cannot be worked out are left as they are.
            auto key = ArchiveFileKey(record, current, file);
            auto block = LocateStoredBlock(record, file);
            if (key && block) {
                // The key position starts at the file's size, not at zero: a file of size 10 meets
                // key byte 3 first.
                XorWithArchiveKey({record.image + block->position, block->length}, file.size, *key);
            }
        }
    }
}

// Offset is relative to the folder table; nullopt when the sum overflows or the 32-byte entry
// passes the end of the header block.
std::optional<ArchiveFolderEntry> ArchiveFolderAt(const ArchiveRecord& record, uint64_t offset) {
    auto at = AddChecked(record.folderTable, offset);
    if (!at || !FitsIn(*at, ArchiveFolderEntrySize, record.headerBlock.size())) {
        return std::nullopt;
    }
    return ParseArchiveFolderEntry(record.headerBlock.data() + *at);
}

// Same bounds rule for the 72-byte file entries, relative to the file table.
std::optional<ArchiveFileEntry> ArchiveFileEntryAt(const ArchiveRecord& record, uint64_t offset) {
    auto at = AddChecked(record.fileTable, offset);
    if (!at || !FitsIn(*at, ArchiveFileEntrySize, record.headerBlock.size())) {
        return std::nullopt;
    }
    return ParseArchiveFileEntry(record.headerBlock.data() + *at);
}

// A name is a 16-bit unit count, a 16-bit check sum, a form of four bytes per unit, and then the
// written name. With units 3, the form takes 12 bytes from offset + 4 and the written name starts
// at offset + 16.
std::optional<ArchiveName> ArchiveNameAt(const ArchiveRecord& record, uint64_t offset) {
    const uint64_t size = record.headerBlock.size();
    if (!FitsIn(offset, 4, size)) {
        return std::nullopt;
    }
    const uint8_t* at = record.headerBlock.data() + offset;
    ArchiveName name;
    name.units = ReadLe16(at);
    name.checkSum = ReadLe16(at + 2);
    const uint64_t formLength = uint64_t{name.units} * 4;
    // offset + 4 cannot wrap here, since the first test showed offset + 4 within size.
    if (!FitsIn(offset + 4, formLength, size)) {
        return std::nullopt;
    }
    const char* text = reinterpret_cast<const char*>(at + 4);
    name.form = std::string_view(text, formLength);
    // The written name may run to the end of the header block; CutAtZeroUnit ends it at its first
    // zero unit in the archive's code page.
    const std::string_view rest(text + formLength, size - offset - 4 - formLength);
    name.written = CutAtZeroUnit(record.codePage, rest);
    return name;
}

// Caps the stored count at the entries that fit between the first entry and the block's end: block
// size 1000 and base 856 allow 144 / 72 = 2 entries even when entryCount says 5. A base past the
// end gives 0.
uint64_t ArchiveFolderEntryCount(const ArchiveRecord& record, const ArchiveFolderEntry& folder) {
    auto base = AddChecked(record.fileTable, folder.firstEntryOffset);
    if (!base || *base > record.headerBlock.size()) {
        return 0;
    }
    return std::min(folder.entryCount, (record.headerBlock.size() - *base) / ArchiveFileEntrySize);
}

// Makes no bounds test itself: callers keep index below ArchiveFolderEntryCount, which keeps the
// 72 bytes inside the header block.
ArchiveFileEntry ArchiveFolderEntryAt(const ArchiveRecord& record, const ArchiveFolderEntry& folder,
                                      uint64_t index) {
    const uint64_t at = record.fileTable + folder.firstEntryOffset + index * ArchiveFileEntrySize;
    return ParseArchiveFileEntry(record.headerBlock.data() + at);
}

// Unit count, check sum and form must all agree; the written name is not compared.
bool MatchesSearchName(const ArchiveName& name, const ArchiveSearchName& search) {
    return name.units == search.Units() && name.checkSum == search.checkSum &&
           name.form == search.form;
}

int32_t EnterArchiveSubfolder(ArchiveRecord& record, const ArchiveSearchName& name) {
    auto current = ArchiveFolderAt(record, record.currentFolder);
    if (!current) {
        return -1;
    }
    // Only a folder whose own folder entry can be read is entered, so after success currentFolder
    // names a readable folder entry.
    auto entry = FirstMatchIn(
        record, record.currentFolder, *current, name, [&](const ArchiveFileEntry& folder) {
            return folder.IsFolder() && ArchiveFolderAt(record, folder.dataOffset).has_value();
        });
    if (!entry) {
        return -1;
    }
    record.currentFolder = entry->dataOffset;
    return 0;
}

int32_t ChangeArchiveFolderPath(ArchiveRecord& record, std::string_view path, bool restore,
                                ArchiveSearchName* lastName) {
    const uint32_t codePage = record.codePage;
    const uint64_t start = record.currentFolder;
    // One dot stays put, one slash or backslash goes to the root, and two dots go to the parent;
    // the root has no parent, so two dots fail there.
    if (IsWholeCharacter(codePage, path, U'.')) {
        return 0;
    }
    if (IsWholeCharacter(codePage, path, U'\\') || IsWholeCharacter(codePage, path, U'/')) {
        record.currentFolder = 0;
        return 0;
    }
    const std::string dotDot = ToArchiveCodePage(codePage, "..");
    if (path == dotDot) {
        auto current = ArchiveFolderAt(record, record.currentFolder);
        if (!current || current->parentOffset == ArchiveNoValue ||
            !ArchiveFolderAt(record, current->parentOffset)) {
            return -1;
        }
        record.currentFolder = current->parentOffset;
        return 0;
    }
    // A single name with no separator; on failure currentFolder is unchanged, since
    // EnterArchiveSubfolder sets it only on success.
    if (LastSeparator(codePage, path) == std::string_view::npos) {
        const ArchiveSearchName name = BuildArchiveSearchName(codePage, path);
        if (lastName != nullptr) {
            *lastName = name;
        }
        return EnterArchiveSubfolder(record, name);
    }
    // Walks the path name by name; a separator where a name would begin sends the walk back to the
    // root, so a leading slash starts from the root. With a/b/ the walk enters a, skips the slash,
    // enters b, skips the last slash and ends at the path's end.
    size_t offset = 0;
    while (true) {
        if (IsSeparator(codePage, path, offset)) {
            record.currentFolder = 0;
            offset += CharacterLength(codePage, path, offset);
            if (offset == path.size()) {
                return 0;
            }
            continue;
        }
        // BuildArchiveSearchName reads one name from the rest of the path and reports in consumed
        // how many bytes it took; lastName receives each name tried, the failing one included.
        const ArchiveSearchName name = BuildArchiveSearchName(codePage, path.substr(offset));
        if (lastName != nullptr) {
            *lastName = name;
        }
        if (EnterArchiveSubfolder(record, name) != 0) {
            // Without restore, a failed walk leaves currentFolder at the deepest folder entered.
            if (restore) {
                record.currentFolder = start;
            }
            return -1;
        }
        offset += name.consumed;
        // The name ended at the end of the path, at a zero unit, or at a separator.
        if (offset == path.size() || !IsSeparator(codePage, path, offset)) {
            return 0;
        }
        offset += CharacterLength(codePage, path, offset);
        if (offset == path.size()) {
            return 0;
        }
    }
}

// Splits the path at its last separator: for a/b/c.txt, the folder part a/b is walked from
// currentFolder and c.txt is looked up there. currentFolder is put back before every return, so
// the search never moves it.
std::optional<ArchiveFileLocation> FindArchiveFileEntry(ArchiveRecord& record,
                                                        std::string_view path) {
    const uint32_t codePage = record.codePage;
    const uint64_t saved = record.currentFolder;
    const size_t separator = LastSeparator(codePage, path);
    std::string_view fileName = path;
    if (separator != std::string_view::npos) {
        const std::string_view folderPart = path.substr(0, separator);
        fileName = path.substr(separator + CharacterLength(codePage, path, separator));
        // A path ending in a separator names no file and finds nothing.
        if (fileName.empty()) {
            return std::nullopt;
        }
        // A path such as /c.txt has an empty folder part and is looked up in the root.
        if (folderPart.empty()) {
            record.currentFolder = 0;
        } else if (ChangeArchiveFolderPath(record, folderPart, true, nullptr) != 0) {
            record.currentFolder = saved;
            return std::nullopt;
        }
    }
    const uint64_t folder = record.currentFolder;
    record.currentFolder = saved;
    auto entry = FindFileInFolder(record, folder, BuildArchiveSearchName(codePage, fileName));
    if (!entry) {
        return std::nullopt;
    }
    return ArchiveFileLocation{*entry, folder};
}

int32_t GetArchivedFileLocation(ArchiveRecord& record, const std::string& path, uint64_t& offset,
                                uint64_t& size) {
    // The path is first converted to the archive's code page; only files are found, never folders.
    auto location = FindArchiveFileEntry(record, ToArchiveCodePage(record.codePage, path));
    if (!location) {
        return -1;
    }
    // The returned offset is absolute within the archive, the data area's offset plus the entry's,
    // and size is the entry's size field, not the stored block's length.
    auto position = AddChecked(record.header.dataAreaOffset, location->entry.dataOffset);
    if (!position) {
        return -1;
    }
    offset = *position;
    size = location->entry.size;
    return 0;
}

uint8_t* GetArchivedFileImage(ArchiveRecord& record) {
    return record.image;
}

// The source is the key text, then the file's name form, then the forms of each folder above it up
// to but not including the root, each cut at its first zero unit. The root is the folder whose
// parent is ArchiveNoValue, so a file in the root gets only the key text and its own name.
std::optional<std::vector<uint8_t>> BuildFileKeySource(const ArchiveRecord& record, uint64_t folder,
                                                       const ArchiveFileEntry& entry) {
    std::vector<uint8_t> source(record.keyText.begin(), record.keyText.end());
    auto append = [&](uint64_t nameOffset) {
        auto name = ArchiveNameAt(record, nameOffset);
        if (!name) {
            return false;
        }
        const std::string_view units = CutAtZeroUnit(record.codePage, name->form);
        source.insert(source.end(), units.begin(), units.end());
        // A source longer than MaxFileKeySource bytes makes the key underivable.
        return source.size() <= MaxFileKeySource;
    };
    if (!append(entry.nameOffset)) {
        return std::nullopt;
    }
    // A damaged chain of parents could circle; there cannot be more folders than entries fit.
    uint64_t stepsLeft = record.headerBlock.size() / ArchiveFolderEntrySize + 1;
    auto current = ArchiveFolderAt(record, folder);
    while (current && current->parentOffset != ArchiveNoValue) {
        auto own = ArchiveFileEntryAt(record, current->ownEntryOffset);
        if (!own || !append(own->nameOffset) || stepsLeft-- == 0) {
            return std::nullopt;
        }
        current = ArchiveFolderAt(record, current->parentOffset);
    }
    // A parent that is not a readable folder entry breaks the chain and gives no key.
    if (!current) {
        return std::nullopt;
    }
    return source;
}

std::optional<ArchiveKey> ArchiveFileKey(const ArchiveRecord& record, uint64_t folder,
                                         const ArchiveFileEntry& entry) {
    auto source = BuildFileKeySource(record, folder, entry);
    if (!source) {
        return std::nullopt;
    }
    return CreateArchiveKey(*source);
}

// Position is absolute in the archive; the whole stored block must lie inside the archive's size,
// whether disk file or image.
std::optional<StoredBlock> LocateStoredBlock(const ArchiveRecord& record,
                                             const ArchiveFileEntry& entry) {
    auto length = StoredBlockLength(entry, record.header.huffmanSpanKiB);
    auto position = AddChecked(record.header.dataAreaOffset, entry.dataOffset);
    if (!length || !position || !FitsIn(*position, *length, record.ArchiveSize())) {
        return std::nullopt;
    }
    return StoredBlock{*position, *length};
}
