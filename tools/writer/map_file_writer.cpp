/*
 * Serializes a MapFileContents into the bytes of a map file. WriteMapFile builds the plain body in
 * one ByteWriter, and WriteEvent and WritePage append each event and its pages to that same
 * writer. WriteScrambledFile then puts the map header in front and scrambles or checks the body as
 * the ScrambleOptions say. Every event and page opens with its own tag byte and ends with the
 * closing tag, and every count is taken from a list size, so counts and lists cannot disagree.
 */
#include "writer/map_file_writer.h"

#include "writer/byte_writer.h"

namespace writer {

namespace {

// Tags that the runtime skips; any value will do.
constexpr uint8_t kEventTag = 0x6F;
constexpr uint8_t kPageTag = 0x79;
constexpr uint8_t kClosingTag = 0x70;

// A length-prefixed blob: a 32-bit count of the bytes, then the bytes; an empty vector writes just
// a count of 0.
void WriteBytesWithCount(ByteWriter& out, const std::vector<uint8_t>& bytes) {
    out.Int32(static_cast<int32_t>(bytes.size()));
    out.Bytes(bytes);
}

// The graphic bytes and condition flags are written with no count, so their sizes must be exactly
// what the reader expects; only the page bytes at the end carry a count.
void WritePage(ByteWriter& out, const EventPage& page, const TextEncoding& encoding) {
    out.Byte(kPageTag);
    out.Int32(page.graphicNumber);
    out.Text(EncodeText(page.graphicFile, encoding));
    out.Bytes(page.graphicBytes);
    out.Byte(page.trigger);
    out.Bytes(page.conditionFlags);
    // All left condition values go out first, then all right ones, not in pairs.
    for (int32_t left : page.conditionLeft) {
        out.Int32(left);
    }
    for (int32_t right : page.conditionRight) {
        out.Int32(right);
    }
    WriteMoveRoute(out, page.route);
    WriteCommandList(out, page.commands, encoding);
    WriteBytesWithCount(out, page.pageBytes);
    out.Byte(kClosingTag);
}

void WriteEvent(ByteWriter& out, const MapEventData& event, const TextEncoding& encoding) {
    out.Byte(kEventTag);
    out.Int32(0); // not used
    out.Int32(event.id);
    out.Text(EncodeText(event.name, encoding));
    out.Int32(event.x);
    out.Int32(event.y);
    // The page count goes out before the counted event bytes, and the pages themselves follow
    // after those bytes, so a reader must take them in this order.
    out.Int32(static_cast<int32_t>(event.pages.size()));
    WriteBytesWithCount(out, event.eventBytes);
    for (const EventPage& page : event.pages) {
        WritePage(out, page, encoding);
    }
    out.Byte(kClosingTag);
}

} // namespace

// Body order: unused zero, format letter, name, tileset, width, height, event count, then the
// layers or a lone -1, the events and the end byte.
std::vector<uint8_t> WriteMapFile(const MapFileContents& contents) {
    const MapData& map = contents.map;
    ByteWriter body;
    body.Int32(0); // not used
    body.Byte(static_cast<uint8_t>(contents.formatLetter));
    body.Text(EncodeText(map.header.name, contents.encoding));
    body.Int32(map.header.tileset);
    body.Int32(map.header.width);
    body.Int32(map.header.height);
    body.Int32(static_cast<int32_t>(map.events.size()));
    // Layers go back to back with no per-layer count, so the reader relies on width × height cells
    // in each layer.
    if (contents.tileData) {
        for (const std::vector<int32_t>& layer : map.layers) {
            for (int32_t cell : layer) {
                body.Int32(cell);
            }
        }
    } else {
        body.Int32(-1);
    }
    for (const MapEventData& event : map.events) {
        WriteEvent(body, event, contents.encoding);
    }
    body.Byte(contents.endByte);
    // When the header is seeded, its check sum covers the body up to checkedBodyLength, which by
    // default includes the end byte.
    return WriteScrambledFile(ScrambledHeaderKind::Map, body.Data(), contents.header);
}

} // namespace writer
