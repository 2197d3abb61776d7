// Damaged archives: every count, offset and size is checked before use, so a damaged archive or
// file is not found (the file layer then tries the real file) and nothing reads outside its
// buffers or allocates what the bytes do not back. Run under AddressSanitizer.

#include "archive_test_fixture.h"
#include "data/archive/archive_cache.h"
#include "data/archive/archive_switches.h"
#include "data/archive/archived_file.h"
#include "data/archive/dxa_format.h"
#include "data/archive/dxa_reader.h"
#include "data/archive/stream_table.h"
#include "writer/dxa_writer.h"

namespace {

using writer::DxaCoding;
using writer::DxaEntry;

const std::vector<DxaEntry>& Files() {
    static const std::vector<DxaEntry> files = {
        {"A.txt", Bytes("stored contents"), DxaCoding::Stored},
        {"B.txt", Bytes("lz lz lz lz lz lz lz lz lz lz"), DxaCoding::Lz},
        {"C.txt", Bytes("huffman huffman huffman"), DxaCoding::Huffman},
        {"Sub/D.txt", Bytes("in a folder"), DxaCoding::LzHuffman},
    };
    return files;
}

uint64_t Get(const std::vector<uint8_t>& bytes, uint64_t at, int width) {
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + static_cast<uint64_t>(i)];
    }
    return value;
}

void Set(std::vector<uint8_t>& bytes, uint64_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes[at + static_cast<uint64_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// A keyed archive with a plain header block, handed over descrambled so that tests can change
// its tables, and scrambled again before it is written.
struct OpenedArchive {
    std::vector<uint8_t> bytes;
    ArchiveKey key;
    // Where the header block lies, also after a damage moves the header's field.
    uint64_t blockOffset = 0;

    OpenedArchive() {
        writer::DxaOptions options;
        options.keyText = std::string("DamageKey");
        options.compressHeader = false;
        bytes = writer::WriteDxaArchive(Files(), options);
        key = CreateArchiveKey(Bytes("DamageKey"));
        blockOffset = Get(bytes, 16, 8);
        Scramble();
    }
    void Scramble() {
        std::span<uint8_t> block(bytes.data() + BlockOffset(), bytes.size() - BlockOffset());
        XorWithArchiveKey(block, 0, key);
    }
    uint64_t BlockOffset() const { return blockOffset; }
    uint64_t FileTable() const { return BlockOffset() + Get(bytes, 24, 8); }
    uint64_t FolderTable() const { return BlockOffset() + Get(bytes, 32, 8); }
    // The file-table entry of the index-th entry of the root folder.
    uint64_t RootEntry(int index) const {
        return FileTable() + Get(bytes, FolderTable() + 24, 8) + static_cast<uint64_t>(index) * 72;
    }
    uint64_t DataOf(int index) const { return 64 + Get(bytes, RootEntry(index) + 40, 8); }
    std::vector<uint8_t> Finished() {
        Scramble();
        std::vector<uint8_t> result = bytes;
        Scramble();
        return result;
    }
};

class ArchiveDamageTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        SetArchiveKeyText(std::string("DamageKey"));
    }
    // Which of the files read back unchanged from the archive.
    std::string Readable(const std::vector<uint8_t>& archive) {
        CloseUnusedArchives(true);
        Put("Data.DXA", archive);
        std::string readable;
        for (const DxaEntry& file : Files()) {
            auto bytes = ReadThroughFileLayer(Game() + "Data/" + file.path);
            if (bytes && *bytes == file.contents) {
                readable += file.path[file.path.size() - 5]; // the letter before ".txt"
            } else if (bytes) {
                readable += '!';
            }
        }
        return readable;
    }
    // The same for the archive opened from memory, descrambled in place or read-only.
    static std::string ReadableInMemory(std::vector<uint8_t> archive, bool readOnly) {
        ArchiveRecord record;
        std::string readable;
        if (OpenArchiveInMemory(record, archive, false, readOnly, std::string("DamageKey"), "") !=
            0) {
            return readable;
        }
        for (const DxaEntry& file : Files()) {
            ArchivedFileStream stream;
            if (OpenArchivedFile(stream, record, file.path, false) != 0) {
                continue;
            }
            std::vector<uint8_t> bytes(file.contents.size() + 1);
            bytes.resize(ReadArchivedFile(stream, bytes.data(), bytes.size()));
            readable += bytes == file.contents ? file.path[file.path.size() - 5] : '!';
            CloseArchivedFile(stream);
        }
        CloseArchive(record);
        return readable;
    }
};

TEST_F(ArchiveDamageTest, UndamagedArchiveReadsWhole) {
    OpenedArchive archive;
    EXPECT_EQ(Readable(archive.Finished()), "ABCD");
}

TEST_F(ArchiveDamageTest, DamagedHeadersAndTablesOpenNothing) {
    struct Damage {
        const char* label;
        void (*apply)(OpenedArchive&);
        const char* readable;
        // Descrambling an image in place also XORs whatever damaged entries point at.
        const char* readableInPlace = nullptr;
    };
    const std::vector<Damage> damages = {
        {"bad magic", [](OpenedArchive& a) { a.bytes[0] = 'Q'; }, ""},
        {"version 7", [](OpenedArchive& a) { Set(a.bytes, 2, 7, 2); }, ""},
        {"header block beyond the file",
         [](OpenedArchive& a) { Set(a.bytes, 4, Get(a.bytes, 4, 4) + 1, 4); }, ""},
        {"header block offset beyond the file",
         [](OpenedArchive& a) { Set(a.bytes, 16, a.bytes.size() + 1, 8); }, ""},
        {"root folder outside the block",
         [](OpenedArchive& a) { Set(a.bytes, 32, Get(a.bytes, 4, 4) - 8, 8); }, ""},
        {"file table far away", [](OpenedArchive& a) { Set(a.bytes, 24, 0xFFFFFFF0ull, 8); }, ""},
        {"data offset beyond the file",
         [](OpenedArchive& a) { Set(a.bytes, a.RootEntry(0) + 40, a.bytes.size(), 8); }, "BCD"},
        {"data offset wrapping around",
         [](OpenedArchive& a) { Set(a.bytes, a.RootEntry(0) + 40, ~uint64_t{0} - 10, 8); }, "BCD"},
        {"stored size beyond the file",
         [](OpenedArchive& a) { Set(a.bytes, a.RootEntry(0) + 48, uint64_t{1} << 62, 8); }, "BCD"},
        {"LZ size 0", [](OpenedArchive& a) { Set(a.bytes, a.RootEntry(1) + 56, 0, 8); }, "ACD"},
        {"Huffman size 0", [](OpenedArchive& a) { Set(a.bytes, a.RootEntry(2) + 64, 0, 8); },
         "ABD"},
        {"LZ size beyond the file",
         [](OpenedArchive& a) { Set(a.bytes, a.RootEntry(1) + 56, a.bytes.size(), 8); }, "ACD"},
        {"contents size other than the LZ stream gives",
         [](OpenedArchive& a) { Set(a.bytes, a.RootEntry(1) + 48, 1u << 30, 8); }, "ACD"},
        {"Huffman size beyond the file",
         [](OpenedArchive& a) { Set(a.bytes, a.RootEntry(2) + 64, ~uint64_t{0} - 1, 8); }, "ABD"},
        {"name outside the block",
         [](OpenedArchive& a) { Set(a.bytes, a.RootEntry(0), uint64_t{1} << 40, 8); }, "BCD"},
        {"name longer than the block",
         [](OpenedArchive& a) {
             Set(a.bytes, a.BlockOffset() + Get(a.bytes, a.RootEntry(0), 8), 0xFFFF, 2);
         },
         "BCD"},
        {"huge entry count",
         [](OpenedArchive& a) { Set(a.bytes, a.FolderTable() + 16, uint64_t{1} << 60, 8); }, "ABCD",
         "ABC"},
        {"folder that is its own parent",
         [](OpenedArchive& a) {
             const uint64_t sub = a.FolderTable() + Get(a.bytes, a.RootEntry(3) + 40, 8);
             Set(a.bytes, sub + 8, Get(a.bytes, a.RootEntry(3) + 40, 8), 8);
         },
         "ABC"},
        {"folder entry outside the table",
         [](OpenedArchive& a) { Set(a.bytes, a.RootEntry(3) + 40, 1u << 20, 8); }, "ABC"},
    };
    for (const Damage& damage : damages) {
        OpenedArchive archive;
        damage.apply(archive);
        const std::vector<uint8_t> damaged = archive.Finished();
        EXPECT_EQ(Readable(damaged), damage.readable) << damage.label;
        EXPECT_EQ(ReadableInMemory(damaged, false),
                  damage.readableInPlace != nullptr ? damage.readableInPlace : damage.readable)
            << damage.label;
        EXPECT_EQ(ReadableInMemory(damaged, true), damage.readable) << damage.label;
    }
}

TEST_F(ArchiveDamageTest, DamagedStreamsInsideFilesFail) {
    writer::DxaOptions options;
    options.noKey = true;
    options.keyText = std::string("DamageKey");
    const std::vector<uint8_t> plain = writer::WriteDxaArchive(Files(), options);
    // Without the key the stored streams lie in the data area as they are: B.txt's LZ stream
    // begins right after A.txt's 15 bytes, C.txt's Huffman stream after B.txt's.
    const uint64_t lzStart = 64 + 15;
    const uint64_t lzLength = Get(plain, lzStart + 4, 4);
    const uint64_t huffmanStart = lzStart + lzLength;

    std::vector<uint8_t> before = plain;
    // The first token a match one byte back, before the start of the output.
    const uint8_t escape = before[lzStart + 8];
    before[lzStart + 9] = escape;
    before[lzStart + 10] = escape == 0 ? 1 : 0; // the code byte of v = 0
    before[lzStart + 11] = 0;
    EXPECT_EQ(Readable(before), "ACD");

    std::vector<uint8_t> badHuffman = plain;
    // A decoded size of 64 bits, far beyond what the stream could give.
    badHuffman[huffmanStart] = 0xFF;
    EXPECT_EQ(Readable(badHuffman), "ABD");
}

TEST_F(ArchiveDamageTest, WrongKeysFindNothingInCompressedHeaders) {
    writer::DxaOptions options;
    options.keyText = std::string("RightKey");
    Put("Data.DXA", writer::WriteDxaArchive(Files(), options));
    SetArchiveKeyText(std::string("WrongKey"));
    for (const DxaEntry& file : Files()) {
        EXPECT_FALSE(ReadThroughFileLayer(Game() + "Data/" + file.path)) << file.path;
    }
}

TEST_F(ArchiveDamageTest, KeySourcesLongerThan2040BytesAreNotRead) {
    // Nine folders of 250 letters: 9 key bytes, 5 of the name, 2250 of the folders.
    std::string path;
    for (int i = 0; i < 9; ++i) {
        path += std::string(250, static_cast<char>('a' + i)) + "/";
    }
    path += "F.txt";
    const std::vector<DxaEntry> files = {{path, Bytes("deep"), DxaCoding::Stored}};
    writer::DxaOptions keyed;
    keyed.keyText = std::string("DamageKey");
    Put("Data.DXA", writer::WriteDxaArchive(files, keyed));
    EXPECT_FALSE(ReadThroughFileLayer(Game() + "Data/" + path));

    ResetFileLayer();
    writer::DxaOptions noKey = keyed;
    noKey.noKey = true;
    Put("Data.DXA", writer::WriteDxaArchive(files, noKey));
    EXPECT_EQ(ReadThroughFileLayer(Game() + "Data/" + path), Bytes("deep"));
}

// Every byte of the header and of the last bytes of the header block, every 5th byte elsewhere.
bool WorthTrying(const std::vector<uint8_t>& archive, size_t at) {
    return at < 80 || at + 16 > archive.size() || at % 5 == 0;
}

TEST_F(ArchiveDamageTest, TruncatedArchivesOpenNothing) {
    for (bool compressed : {true, false}) {
        writer::DxaOptions options;
        options.keyText = std::string("DamageKey");
        options.compressHeader = compressed;
        const std::vector<uint8_t> whole = writer::WriteDxaArchive(Files(), options);
        for (size_t length = 0; length < whole.size(); ++length) {
            if (!WorthTrying(whole, length)) {
                continue;
            }
            const std::vector<uint8_t> cut(whole.begin(),
                                           whole.begin() + static_cast<ptrdiff_t>(length));
            ASSERT_EQ(Readable(cut), "") << length;
        }
    }
}

TEST_F(ArchiveDamageTest, EveryChangedByteReadsSafely) {
    writer::DxaOptions options;
    options.keyText = std::string("DamageKey");
    const std::vector<uint8_t> whole = writer::WriteDxaArchive(Files(), options);
    const StreamTable& table = InstalledStreamTable();
    for (size_t at = 0; at < whole.size(); ++at) {
        if (!WorthTrying(whole, at)) {
            continue;
        }
        std::vector<uint8_t> changed = whole;
        changed[at] ^= static_cast<uint8_t>(0x81 + at % 127);
        CloseUnusedArchives(true);
        Put("Data.DXA", changed);
        for (const DxaEntry& file : Files()) {
            const uint32_t handle = table.open(Game() + "Data/" + file.path, 0, 0, 0);
            if (handle == 0) {
                continue;
            }
            // What opens reads exactly its stated size.
            table.seek(handle, 0, 2);
            const int64_t size = table.tell(handle);
            table.seek(handle, 0, 0);
            ASSERT_GE(size, 0) << at;
            ASSERT_LE(size, int64_t{1} << 32) << at;
            std::vector<uint8_t> bytes(static_cast<size_t>(size) + 1);
            ASSERT_EQ(table.read(bytes.data(), 1, bytes.size(), handle), static_cast<size_t>(size))
                << at;
            table.close(handle);
        }
    }
}

} // namespace
