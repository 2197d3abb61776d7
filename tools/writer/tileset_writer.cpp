/*
 * Builds a tileset data file in memory: a version byte of 0xCE plus the format, the tileset count,
 * each tileset's texts, tags and attributes laid out as the format requires, then the end byte.
 * The whole body is handed to WriteScrambledFile with the header options.
 */
#include "writer/tileset_writer.h"

#include "writer/byte_writer.h"

namespace writer {

namespace {

// Format 4 gives 32 slots and 3 gives 16; any other value, including 1 and 2, gives 8.
size_t ImageSlotsOfFormat(int32_t format) {
    return format == 4 ? 32 : format == 3 ? 16 : 8;
}

void WriteTileset(ByteWriter& out, const Tileset& tileset, const TilesetFileContents& contents) {
    out.Text(EncodeText(tileset.name, contents.encoding));
    // imageFiles needs at least this many entries; entries past the slot count are not written.
    for (size_t slot = 0; slot < ImageSlotsOfFormat(contents.format); ++slot) {
        out.Text(EncodeText(tileset.imageFiles[slot], contents.encoding));
    }
    out.Byte(contents.separator);
    out.Int32(static_cast<int32_t>(tileset.tags.size()));
    out.Bytes(tileset.tags);
    out.Byte(0); // spare byte
    out.Int32(static_cast<int32_t>(tileset.attributes.size()));
    for (int32_t attribute : tileset.attributes) {
        if (contents.format == 1) {
            // Format 1 keeps only the low byte of each attribute, so 300 is written as 44.
            out.Byte(static_cast<uint8_t>(attribute));
        } else {
            out.Int32(attribute);
        }
    }
}

} // namespace

std::vector<uint8_t> WriteTilesetFile(const TilesetFileContents& contents) {
    ByteWriter body;
    // Format 4 gives 0xD2, format 1 gives 0xCF.
    body.Byte(static_cast<uint8_t>(0xCE + contents.format));
    body.Int32(static_cast<int32_t>(contents.tilesets.size()));
    for (const Tileset& tileset : contents.tilesets) {
        WriteTileset(body, tileset, contents);
    }
    body.Byte(contents.endByte);
    return WriteScrambledFile(ScrambledHeaderKind::TileSets, body.Data(), contents.header);
}

} // namespace writer
