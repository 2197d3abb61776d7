/*
 * Tests loading the tileset file BasicData/TileSetData.dat into the context's tileset list. Files
 * are made either by writer::WriteTilesetFile from a TilesetFileContents or byte by byte, written
 * under the data root and read with LoadTilesets, or handed straight to ParseTilesets. The checks
 * cover the format 4 layout, the upgrade of formats 1 to 3 to format 4's tables and image slots,
 * round trips of plain, scrambled and Shift-JIS files, and replacement of the whole list. Damaged
 * files are checked through the message boxes they record in boxes_.
 */
#include "app/context.h"
#include "catalog/catalog.h"
#include "data/game_folder_test.h"
#include "data/tilesets.h"
#include "platform/os/message_box.h"
#include "writer/byte_writer.h"
#include "writer/tileset_writer.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

using Bytes = std::vector<uint8_t>;
using writer::TilesetFileContents;

class TilesetsTest : public GameFolderTest {
protected:
    // The file that LoadBytes writes and LoadTilesets reads, taken from ctx().shell.DataRoot.
    std::string Path() const { return ctx().shell.DataRoot + "BasicData/TileSetData.dat"; }
    int32_t LoadBytes(const Bytes& file) {
        writer::WriteFileBytes(Path(), file);
        return LoadTilesets(list());
    }
    int32_t Load(const TilesetFileContents& contents) {
        return LoadBytes(writer::WriteTilesetFile(contents));
    }

    // The box offers OK and Cancel; the answer is not read.
    bool ShowedDamagedBox() const {
        // Exactly one box with the catalog's read-error caption and text; tests that load more
        // than once clear boxes_ before each load so earlier boxes don't count.
        return boxes_.size() == 1 &&
               boxes_[0].caption == GetCatalogText(u"ファイル読み込みエラー") &&
               boxes_[0].text == GetCatalogText(u"タイルセットデータの読み込みに失敗しました") &&
               boxes_[0].buttons == platform::MessageBoxButtons::OkCancel;
    }

    static TilesetList& list() { return ctx().tilesetList; }
};

// A tileset with every image slot named and tables of the given length; tag k is 100 + k and
// attribute k is k + 1, except the passability bits that the upgrade looks at (none of bits 4,
// 8 and 9 is set).
Tileset SampleTileset(const std::string& name, size_t tableLength) {
    // With attribute k set to k % 8 + 1 the values run from 1 to 8, using bits 0 to 3 only; tags
    // wrap modulo 256 once k passes 155.
    Tileset tileset;
    tileset.name = name;
    for (size_t slot = 0; slot < tileset.imageFiles.size(); ++slot) {
        // Names every slot, e.g. slot 3 of "old" is MapChip/old3.png, so a slot emptied by loading
        // stands out.
        tileset.imageFiles[slot] = "MapChip/" + name + std::to_string(slot) + ".png";
    }
    tileset.tags.resize(tableLength);
    tileset.attributes.resize(tableLength);
    for (size_t k = 0; k < tableLength; ++k) {
        tileset.tags[k] = static_cast<uint8_t>(100 + k);
        tileset.attributes[k] = static_cast<int32_t>(k % 8 + 1);
    }
    return tileset;
}

template <typename T> std::vector<T> Concat(std::initializer_list<std::vector<T>> parts) {
    std::vector<T> whole;
    for (const std::vector<T>& part : parts) {
        whole.insert(whole.end(), part.begin(), part.end());
    }
    return whole;
}

// Half-open range [from, to); to must not exceed the list's size.
template <typename T> std::vector<T> Slice(const std::vector<T>& list, size_t from, size_t to) {
    return std::vector<T>(list.begin() + static_cast<long>(from),
                          list.begin() + static_cast<long>(to));
}

// A format 4 file put together byte by byte from the file layout.
Bytes HandMadeFormat4File() {
    writer::ByteWriter file;
    // Ten header bytes, so the version byte 0xD2 written next sits at index 10 and the Int32 count
    // at indices 11 to 14; other tests overwrite both.
    file.Bytes(Bytes{0, 'Z', 0, 0, 'E', 'F', 'U', 'T', 'M', 0});
    file.Byte(0xD2);
    file.Int32(1);
    file.Text("Field");
    // 32 image names with only slots 0, 10, 20 and 30 filled.
    for (int slot = 0; slot < 32; ++slot) {
        file.Text(slot % 10 == 0 ? "image" + std::to_string(slot) : "");
    }
    file.Byte(0xFF);
    // Tag table: a count of 3 followed by three bytes, read back as tags {5, 6, 7}.
    file.Int32(3);
    file.Bytes(Bytes{5, 6, 7});
    file.Byte(0x55); // spare
    // Two attributes that come back unchanged, including 0x110 with bit 4 set, so format 4 adds no
    // bits.
    file.Int32(2);
    file.Int32(0x110);
    file.Int32(-1);
    // The end byte that every format requires.
    file.Byte(0xCF);
    return file.Take();
}

TEST_F(TilesetsTest, HandMadeFormat4FileKeepsItsTablesAsRead) {
    ASSERT_EQ(LoadBytes(HandMadeFormat4File()), 1);
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(list().size(), 1u);
    const Tileset& tileset = list()[0];
    EXPECT_EQ(tileset.name, "Field");
    EXPECT_EQ(tileset.imageFiles[0], "image0");
    EXPECT_EQ(tileset.imageFiles[10], "image10");
    EXPECT_EQ(tileset.imageFiles[30], "image30");
    EXPECT_EQ(tileset.imageFiles[31], "");
    EXPECT_EQ(tileset.tags, (std::vector<uint8_t>{5, 6, 7}));
    EXPECT_EQ(tileset.attributes, (std::vector<int32_t>{0x110, -1}));
}

// Old formats get the zero entries of the tiles they lacked, and formats 1 and 2 bit 9 wherever
// bit 4 or bit 8 is set.
TEST_F(TilesetsTest, OldFormatsAreBroughtToTheLayoutOfFormat4) {
    struct Case {
        int32_t format;
        size_t imageSlots;
        std::function<void(Tileset&)> change;
        std::function<std::vector<int32_t>(const std::vector<int32_t>&)> upgradedAttributes;
    };
    // Zero entries for the tiles the old formats lacked: 24 after index 8 for formats 1 and 2, 16
    // after index 16 for format 3.
    const std::vector<int32_t> zeros16(16), zeros24(24);
    const Case cases[] = {
        {1, 8, [](Tileset& t) { t.attributes[0] = 0x10; },
         [&](const std::vector<int32_t>& a) {
             // Format 1 keeps 8 entries, inserts 24 zeros and appends the other 12, 44 in all;
             // attribute 0 becomes 0x10 with bit 4, so bit 9 (0x200) is added, giving 0x210.
             std::vector<int32_t> up = Concat({Slice(a, 0, 8), zeros24, Slice(a, 8, 20)});
             up[0] = 0x210;
             return up;
         }},
        {2, 8,
         [](Tileset& t) {
             t.attributes[3] = 0x100;
             t.attributes[9] = 0x110;
         },
         [&](const std::vector<int32_t>& a) {
             std::vector<int32_t> up = Concat({Slice(a, 0, 8), zeros24, Slice(a, 8, 20)});
             // Entry 3 is 0x100 with bit 8, giving 0x300; entry 9 is 0x110, which moves to 9 + 24
             // = 33 and becomes 0x310.
             up[3] = 0x300;
             up[33] = 0x310;
             return up;
         }},
        {3, 16, [](Tileset& t) { t.attributes[9] = 0x110; },
         [&](const std::vector<int32_t>& a) {
             // Format 3 inserts zeros but adds no bits, so 0x110 at index 9 stays as it is.
             return Concat({Slice(a, 0, 16), zeros16, Slice(a, 16, 20)});
         }},
        {4, 32, [](Tileset& t) { t.attributes[9] = 0x110; },
         [](const std::vector<int32_t>& a) { return a; }},
    };
    for (const Case& c : cases) {
        // Named slots from before the load show that slots a format lacks are cleared, not left
        // holding old names.
        list().assign(1, SampleTileset("previous", 4)); // every slot named before
        TilesetFileContents contents;
        contents.format = c.format;
        contents.tilesets = {SampleTileset("old", 20)};
        c.change(contents.tilesets[0]);
        ASSERT_EQ(Load(contents), 1) << c.format;
        // The tileset as written, before any upgrade.
        const Tileset& read = contents.tilesets[0];
        const Tileset& loaded = list()[0];
        EXPECT_EQ(loaded.attributes, c.upgradedAttributes(read.attributes)) << c.format;
        const std::vector<uint8_t> tags = read.tags;
        const std::vector<uint8_t> expectedTags =
            c.format <= 2
                ? Concat({Slice(tags, 0, 8), std::vector<uint8_t>(24), Slice(tags, 8, 20)})
            : c.format == 3
                ? Concat({Slice(tags, 0, 16), std::vector<uint8_t>(16), Slice(tags, 16, 20)})
                : tags;
        EXPECT_EQ(loaded.tags, expectedTags) << c.format;
        // Slots past the format's count of 8 or 16 must be empty; format 4 keeps all 32.
        for (size_t slot = 0; slot < 32; ++slot) {
            EXPECT_EQ(loaded.imageFiles[slot], slot < c.imageSlots ? read.imageFiles[slot] : "")
                << c.format << ", slot " << slot;
        }
    }
}

// Tables shorter than the insertion points get the zeros at their end.
TEST_F(TilesetsTest, ShortOldTablesGetTheZerosAtTheirEnd) {
    TilesetFileContents contents;
    contents.format = 1;
    contents.tilesets = {SampleTileset("short", 3)};
    // Only 3 entries, fewer than the insertion point of 8, so the 24 zeros follow all three,
    // giving 27 entries.
    ASSERT_EQ(Load(contents), 1);
    EXPECT_EQ(list()[0].tags,
              Concat({std::vector<uint8_t>{100, 101, 102}, std::vector<uint8_t>(24)}));
    EXPECT_EQ(list()[0].attributes,
              Concat({std::vector<int32_t>{1, 2, 3}, std::vector<int32_t>(24)}));
}

TEST_F(TilesetsTest, WrittenFilesOfEachKindLoadBackEqual) {
    struct Case {
        const char* what;
        std::function<void(TilesetFileContents&)> change;
    };
    const Case cases[] = {
        {"plain UTF-8", [](TilesetFileContents&) {}},
        {"scrambled and checked",
         [](TilesetFileContents& c) {
             c.header = {{0, 130, 4}, false, true, -1};
         }},
        {"Shift-JIS texts",
         [](TilesetFileContents& c) {
             c.header.utf8 = false;
             c.encoding.utf8 = false;
         }},
    };
    for (const Case& c : cases) {
        TilesetFileContents contents;
        // Japanese names test the text encoding, and the default third tileset covers empty names
        // and tables.
        contents.tilesets = {SampleTileset("草原", 96), SampleTileset("洞窟", 40), Tileset()};
        contents.header.plain = true;
        c.change(contents);
        // Cleared for each case so the check below sees only this load's boxes.
        boxes_.clear();
        ASSERT_EQ(Load(contents), 1) << c.what;
        EXPECT_TRUE(boxes_.empty()) << c.what;
        // Equality covers every tileset, so the round trip must keep names, slots, tags and
        // attributes exactly.
        EXPECT_TRUE(list() == contents.tilesets) << c.what;
    }
}

TEST_F(TilesetsTest, ListTakesExactlyTheFilesTilesets) {
    list().assign(3, SampleTileset("before", 8));
    TilesetFileContents contents;
    contents.tilesets = {SampleTileset("only", 8)};
    // The three earlier tilesets are dropped, not merged with the file's one.
    ASSERT_EQ(Load(contents), 1);
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0].name, "only");
    contents.tilesets.assign(4, SampleTileset("more", 8));
    ASSERT_EQ(Load(contents), 1);
    EXPECT_EQ(list().size(), 4u);
    // Resets to a single default tileset with 32 tags, the last being 31, and 32 zero attributes.
    InitTilesetList(list());
    ASSERT_EQ(list().size(), 1u);
    EXPECT_EQ(list()[0].tags.size(), 32u);
    EXPECT_EQ(list()[0].tags[31], 31);
    EXPECT_EQ(list()[0].attributes, std::vector<int32_t>(32));
}

TEST_F(TilesetsTest, WrongSeparatorShowsItsBoxAndReadingGoesOn) {
    TilesetFileContents contents;
    contents.tilesets = {SampleTileset("a", 8), SampleTileset("b", 8)};
    contents.separator = 0xFE;
    ASSERT_EQ(Load(contents), 1);
    // Both tilesets carry the wrong byte, giving two boxes, yet loading still returns 1 and the
    // list matches the file.
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].caption, "");
    EXPECT_EQ(
        boxes_[0].text,
        GetCatalogText(u"タイルセットのロードに失敗しました、ファイル破損の可能性があります"));
    EXPECT_EQ(boxes_[0].buttons, platform::MessageBoxButtons::Ok);
    EXPECT_TRUE(list() == contents.tilesets);
}

TEST_F(TilesetsTest, EndByteIs0xCFInEveryFormat) {
    for (int32_t format = 1; format <= 4; ++format) {
        TilesetFileContents contents;
        contents.format = format;
        contents.tilesets = {SampleTileset("a", 40)};
        boxes_.clear();
        EXPECT_EQ(Load(contents), 1) << format;
        // 0xCE + format + 1 gives 0xD0 to 0xD3 for formats 1 to 4, never 0xCF.
        contents.endByte = static_cast<uint8_t>(0xCE + format + 1);
        EXPECT_EQ(Load(contents), 0) << format;
        EXPECT_TRUE(ShowedDamagedBox()) << format;
    }
}

TEST_F(TilesetsTest, MissingFileOrUnknownVersionFailsWithoutMessage) {
    // No file has been written yet, so this load fails on a missing file.
    EXPECT_EQ(LoadTilesets(list()), 0);
    Bytes file = HandMadeFormat4File();
    // Values next to the valid 0xD2, and zero, fail with a return of 0 and, unlike damaged files,
    // no box.
    for (uint8_t version : {0xCE, 0xD3, 0x00}) {
        file[10] = version;
        EXPECT_EQ(LoadBytes(file), 0) << int{version};
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(TilesetsTest, EveryTruncationIsDamaged) {
    TilesetFileContents contents;
    contents.tilesets = {SampleTileset("a", 40)};
    const Bytes file = writer::WriteTilesetFile(contents);
    // Every prefix from empty up to one byte short of the whole file.
    for (size_t length = 0; length < file.size(); ++length) {
        boxes_.clear();
        const Bytes prefix(file.begin(), file.begin() + static_cast<long>(length));
        // ParseTilesets takes the bytes directly, so no file is written; the path is only passed
        // along.
        EXPECT_EQ(ParseTilesets(list(), prefix, Path()), 0) << length;
        EXPECT_TRUE(ShowedDamagedBox()) << length;
    }
}

// A huge count is refused before the list grows.
TEST_F(TilesetsTest, CountBeyondTheFileIsDamaged) {
    Bytes file = HandMadeFormat4File();
    // Index 14 is the last of the four count bytes written at 466.
    file[14] = 0x40;
    EXPECT_EQ(LoadBytes(file), 0);
    EXPECT_TRUE(ShowedDamagedBox());
}

TEST_F(TilesetsTest, CheckCoversTheBodyUpToTheEndByte) {
    TilesetFileContents contents;
    contents.tilesets = {SampleTileset("a", 40)};
    contents.header = {{1, 0, 0}, true, true, -1};
    Bytes file = writer::WriteTilesetFile(contents);
    // Bytes after the end byte lie outside the checked body, so the load still succeeds.
    file.insert(file.end(), {1, 2, 3});
    EXPECT_EQ(LoadBytes(file), 1);
}

TEST_F(TilesetsTest, DemoGameTilesetsLoad) {
    // The demo binary, run with the game folder as its argument, must exit with 0 before its
    // tileset file is loaded.
    const std::string command =
        std::string("'") + ZEFT_DEMO_BINARY + "' '" + folder_.Path().string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(LoadTilesets(list()), 1);
    ASSERT_EQ(list().size(), 1u);
    EXPECT_FALSE(list()[0].imageFiles[0].empty());
}

} // namespace
