#include "data/tilesets.h"

#include "catalog/catalog.h"
#include "data/data_file_reader.h"
#include "platform/os/message_box.h"
#include "shell/shell_state.h"

#include <algorithm>

namespace {

// Version bytes 0xCF to 0xD2 are formats 1 to 4.
constexpr uint8_t kFirstVersion = 0xCF;
constexpr int32_t kLastFormat = 4;
constexpr uint8_t kEndByte = 0xCF;
constexpr uint8_t kSeparator = 0xFF;
constexpr int32_t kTextStaging = 1024;
// The smallest record: an empty name, eight empty image names, the separator, two empty tables.
constexpr int32_t kMinTilesetRecordBytes = 5 + 8 * 5 + 1 + 4 + 1 + 4;

int32_t ImageSlotsOfFormat(int32_t format) {
    return format == 4 ? 32 : format == 3 ? 16 : 8;
}

void ShowDamagedFileBox() {
    // The box offers OK and Cancel; the answer changes nothing.
    const std::string text = GetCatalogText(u"タイルセットデータの読み込みに失敗しました");
    platform::ShowMessageBox(GetCatalogText(u"ファイル読み込みエラー"), text,
                             platform::MessageBoxButtons::OkCancel);
}

// Inserts count zeros before index at; a shorter list gets them at its end.
template <typename T> void InsertZeros(std::vector<T>& list, size_t at, size_t count) {
    const size_t position = std::min(at, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), count, T(0));
}

// Formats 1 and 2 lacked tiles 8 to 15 and kept passability bits 4 and 8 without bit 9; formats
// 1 to 3 lacked tiles 16 to 31.
void UpgradeTables(Tileset& tileset, int32_t format) {
    if (format <= 2) {
        InsertZeros(tileset.tags, 8, 8);
        InsertZeros(tileset.attributes, 8, 8);
        for (int32_t& attribute : tileset.attributes) {
            if ((attribute & 0x110) != 0) {
                attribute |= 0x200;
            }
        }
    }
    if (format <= 3) {
        InsertZeros(tileset.tags, 16, 16);
        InsertZeros(tileset.attributes, 16, 16);
    }
}

// 1; 0 for an unknown version; -1 for a wrong end byte.
int32_t ReadTilesetFile(TilesetList& tilesets, const std::string& path) {
    const ScrambledHeader header = BeginScrambledBody(ScrambledHeaderKind::TileSets, path);
    const int32_t format = ReadByte() - kFirstVersion + 1;
    if (format < 1 || format > kLastFormat) {
        return 0;
    }
    const int32_t count = ReadCount(kMinTilesetRecordBytes);
    tilesets.resize(static_cast<size_t>(count));
    for (Tileset& tileset : tilesets) {
        ReadTileset(tileset, format);
    }
    if (ReadByte() != kEndByte) {
        return -1;
    }
    CheckScrambledBody(header, path);
    return 1;
}

// Parses the file in the cursor's buffer and frees it.
int32_t ParseTilesetsInCursor(TilesetList& tilesets, const std::string& path) {
    int32_t result = -1;
    try {
        result = ReadTilesetFile(tilesets, path);
    } catch (const DataFileError&) {
        // A count or length that does not fit: damaged, like a wrong end byte.
        result = -1;
    }
    FreeDataFile();
    if (result < 0) {
        ShowDamagedFileBox();
        return 0;
    }
    return result;
}

} // namespace

Tileset::Tileset() : tags(32), attributes(32, 0) {
    for (size_t i = 0; i < tags.size(); ++i) {
        tags[i] = static_cast<uint8_t>(i);
    }
}

void InitTilesetList(TilesetList& tilesets) {
    tilesets.assign(1, Tileset());
}

void ReadTileset(Tileset& tileset, int32_t format) {
    tileset.name = ReadText(kTextStaging);
    const int32_t slots = ImageSlotsOfFormat(format);
    for (int32_t slot = 0; slot < 32; ++slot) {
        tileset.imageFiles[static_cast<size_t>(slot)] =
            slot < slots ? ReadText(kTextStaging) : std::string();
    }
    if (ReadByte() != kSeparator) {
        platform::ShowMessageBox(
            "",
            GetCatalogText(u"タイルセットのロードに失敗しました、ファイル破損の可能性があります"));
    }
    tileset.tags.assign(static_cast<size_t>(ReadCount(1)), 0);
    for (uint8_t& tag : tileset.tags) {
        tag = ReadByte();
    }
    ReadByte(); // spare byte
    const bool byteAttributes = format == 1;
    tileset.attributes.assign(static_cast<size_t>(ReadCount(byteAttributes ? 1 : 4)), 0);
    for (int32_t& attribute : tileset.attributes) {
        attribute = byteAttributes ? ReadByte() : ReadInt32();
    }
    UpgradeTables(tileset, format);
}

int32_t ParseTilesets(TilesetList& tilesets, std::vector<uint8_t> fileBytes,
                      const std::string& path) {
    try {
        SetDataFileBytes(std::move(fileBytes));
    } catch (const DataFileError&) {
        ShowDamagedFileBox();
        return 0;
    }
    return ParseTilesetsInCursor(tilesets, path);
}

int32_t LoadTilesets(TilesetList& tilesets) {
    const std::string path = shellState().shell.DataRoot + "BasicData/TileSetData.dat";
    bool opened = false;
    try {
        opened = ReadDataFile(path);
    } catch (const DataFileError&) {
        FreeDataFile();
        ShowDamagedFileBox();
        return 0;
    }
    if (!opened) {
        return 0;
    }
    return ParseTilesetsInCursor(tilesets, path);
}
